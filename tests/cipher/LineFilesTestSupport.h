/*
 * Gives tests the message of an expected Exception as a plain string, and a list holding one line
 * of a chosen length.
 */
#pragma once

#include <functional>
#include <string>

#include "Exception.h"
#include "LineList.h"

namespace vantrell::testing {

// Exceptions of other types pass through to the test.
inline std::string FailureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(no failure)";
}

inline TLineList OneLongLine(std::size_t size)
{
    TLineList list;
    list.Add(std::string(size, 'n'));
    return list;
}

} // namespace vantrell::testing
