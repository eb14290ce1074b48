// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "Exception.h"

namespace vantrell::test {

// The message `operation` fails with, or "" when it does not fail.
template <class Operation>
std::string FailureOf(Operation operation)
{
    try {
        operation();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "";
}

} // namespace vantrell::test
