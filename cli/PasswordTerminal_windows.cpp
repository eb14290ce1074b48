// SPDX-License-Identifier: MIT
#include "Password.h"

#include <cstdio>
#include <string>

#include <windows.h>

namespace vantrell::cli {
namespace {

// The console's input, whatever standard input is: in stream mode that carries the page.
HANDLE OpenConsoleInput()
{
    return ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
}

bool Usable(bool streaming)
{
    if (!streaming) {
        DWORD mode = 0;
        return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
    }
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

} // namespace

bool PasswordTerminalAvailable(bool streaming)
{
    if (!Usable(streaming))
        return false;
    const HANDLE console = OpenConsoleInput();
    if (console == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(console);
    return true;
}

std::optional<crypto::TSecret> ReadPasswordAtTerminal(const char* prompt, bool streaming)
{
    if (!Usable(streaming))
        return std::nullopt;
    const HANDLE console = OpenConsoleInput();
    if (console == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    DWORD old = 0;
    const bool echoOff = ::GetConsoleMode(console, &old) != 0;
    if (echoOff)
        ::SetConsoleMode(console, (old | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~DWORD{ENABLE_ECHO_INPUT});
    std::wstring wide;
    bool ended = false;
    for (;;) {
        wchar_t c = 0;
        DWORD got = 0;
        if (!::ReadConsoleW(console, &c, 1, &got, nullptr) || got == 0) {
            ended = wide.empty();
            break;
        }
        if (c == L'\n' || c == L'\r') {
            if (c == L'\r') // the LF that follows
                ::ReadConsoleW(console, &c, 1, &got, nullptr);
            break;
        }
        wide.push_back(c);
    }
    if (echoOff)
        ::SetConsoleMode(console, old);
    ::CloseHandle(console);
    std::fputs("\n", stderr);
    // The password as UTF-8, the bytes a browser's TextEncoder makes of it.
    crypto::TSecret line;
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    if (size > 0) {
        char* bytes = line.Resize(static_cast<std::size_t>(size));
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), bytes, size, nullptr, nullptr);
    }
    if (!wide.empty())
        crypto::Wipe(wide.data(), wide.size() * sizeof(wchar_t));
    if (ended)
        return std::nullopt;
    return line;
}

} // namespace vantrell::cli
