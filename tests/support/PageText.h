// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "ScriptPage.h"

namespace vantrell::test {

// The classic page whose one body line is `encodedBody`, byte for byte as the program writes it.
inline std::string ClassicPage(const std::string& encodedBody)
{
    return std::string(PagePrefix) + encodedBody + std::string(PageSuffix) + "\r\n";
}

} // namespace vantrell::test
