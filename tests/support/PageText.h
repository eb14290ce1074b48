#pragma once

#include <string>

#include "ScriptPage.h"

namespace vantrell::test {

// The classic page whose body line is `encodedBody`, as the program writes it: for a file of one short line.
inline std::string PageOf(const std::string& encodedBody)
{
    return std::string(PagePrefix) + encodedBody + std::string(PageSuffix) + "\r\n";
}

} // namespace vantrell::test
