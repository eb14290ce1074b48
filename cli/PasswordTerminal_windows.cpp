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

// Longer lines are cut here: the buffer never grows, so no copy of what was typed is left behind by a move.
constexpr std::size_t kMostTyped = 1024;

// The console and its mode before echo went off, for the Ctrl+C handler to set back.
HANDLE promptConsole = INVALID_HANDLE_VALUE;
DWORD promptMode = 0;

BOOL WINAPI OnControl(DWORD)
{
    if (promptConsole != INVALID_HANDLE_VALUE)
        ::SetConsoleMode(promptConsole, promptMode);
    return FALSE; // the next handler, or the system's, ends the program as before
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
    if (echoOff) {
        promptConsole = console;
        promptMode = old;
        ::SetConsoleCtrlHandler(OnControl, TRUE);
        ::SetConsoleMode(console, (old | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~DWORD{ENABLE_ECHO_INPUT});
    }
    std::wstring wide;
    wide.reserve(kMostTyped);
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
        if (wide.size() < kMostTyped)
            wide.push_back(c);
        c = 0;
    }
    if (echoOff) {
        ::SetConsoleMode(console, old);
        ::SetConsoleCtrlHandler(OnControl, FALSE);
        promptConsole = INVALID_HANDLE_VALUE;
    }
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
    crypto::Wipe(wide.data(), wide.capacity() * sizeof(wchar_t));
    if (ended)
        return std::nullopt;
    return line;
}

} // namespace vantrell::cli
