// SPDX-License-Identifier: MIT
#include "Terminal.h"

#include <windows.h>

namespace vantrell::cli {
namespace {

// A console answers GetConsoleMode; _isatty also says yes for NUL and every other character device, so input
// from NUL would be taken for a person at the keyboard and asked the overwrite question.
bool IsConsole(DWORD stream)
{
    DWORD mode = 0;
    const HANDLE handle = ::GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

} // namespace

TCliTerminal DetectTerminal()
{
    return {IsConsole(STD_INPUT_HANDLE), IsConsole(STD_ERROR_HANDLE), IsConsole(STD_OUTPUT_HANDLE)};
}

} // namespace vantrell::cli
