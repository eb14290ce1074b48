// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "LineList.h"

namespace vantrell::test {

// Gives one line even for size 0; its text form takes `size` + 2 bytes.
inline TLineList OneLongLine(std::size_t size)
{
    TLineList list;
    list.Add(std::string(size, 'n'));
    return list;
}

} // namespace vantrell::test
