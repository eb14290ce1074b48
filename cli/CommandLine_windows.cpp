// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "WideNames.h"

namespace vantrell::cli {

namespace {

// A lone surrogate has no UTF-8 form; it becomes U+FFFD, so that name simply fails to open.
std::string ArgumentAsUtf8(std::wstring_view argument)
{
    if (std::optional<std::string> exact = wide::ToUtf8(argument))
        return std::move(*exact);
    const int size = static_cast<int>(argument.size());
    const int needed = ::WideCharToMultiByte(CP_UTF8, 0, argument.data(), size, nullptr, 0, nullptr, nullptr);
    std::string lossy(static_cast<std::size_t>(needed > 0 ? needed : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, argument.data(), size, lossy.data(), needed, nullptr, nullptr);
    return lossy;
}

} // namespace

// The ANSI argv would have lost every character outside the system code page; the wide command line has them all.
std::vector<std::string> TakeCommandLine(int argc, char** argv)
{
    // Pages and the output list are bytes; text mode would turn LF into CR LF and stop reading at Ctrl+Z.
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    // Names are printed as UTF-8; a console shows them right only in that code page.
    ::SetConsoleOutputCP(CP_UTF8);
    // The progress bar erases itself with an escape sequence, which a console obeys only when asked to.
    const HANDLE errorConsole = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (::GetConsoleMode(errorConsole, &mode))
        ::SetConsoleMode(errorConsole, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);

    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&::LocalFree)> wideArgs(::CommandLineToArgvW(::GetCommandLineW(), &count),
                                                                   &::LocalFree);
    if (!wideArgs)
        return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i)
        args.push_back(ArgumentAsUtf8(wideArgs.get()[i]));
    return args;
}

} // namespace vantrell::cli
