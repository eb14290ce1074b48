// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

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

std::wstring Upper(std::wstring_view text)
{
    std::wstring upper(text);
    if (!upper.empty())
        ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(), static_cast<int>(text.size()),
                        upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
    return upper;
}

// `*` any run of characters, `?` one; both upper-cased already.
bool Matches(std::wstring_view name, std::wstring_view pattern)
{
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t star = std::wstring_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = n;
        } else if (star != std::wstring_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

// cmd and PowerShell hand a pattern to the program as it was typed, so the program expands `*` and `?` in an
// argument's last part itself, as Windows programs do: the names that match in that folder, in name order, each
// written with the folder as it was given, quoted or not (a Windows name holds neither character, so quotes are
// only ever for spaces). Options are left alone, and so is a pattern that matches nothing,
// which then fails to open as any missing name does. The system would also match the short 8.3 names ("*.htm"
// finding "page.html" through "PAGE~1.HTM"); only the names as shown count here.
std::vector<std::wstring> Expanded(const std::wstring& argument)
{
    const std::size_t lastPart = argument.find_last_of(L"\\/:");
    const std::size_t start = lastPart == std::wstring::npos ? 0 : lastPart + 1;
    const std::wstring_view pattern = std::wstring_view(argument).substr(start);
    if (argument.starts_with(L'-') || pattern.find_first_of(L"*?") == std::wstring_view::npos)
        return {argument};
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileExW(argument.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                             nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return {argument};
    const std::wstring wanted = Upper(pattern);
    std::vector<std::wstring> names;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L".." && Matches(Upper(name), wanted))
            names.emplace_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    if (names.empty())
        return {argument};
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        const int order = ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                                 static_cast<int>(b.size()), TRUE);
        return order == CSTR_EQUAL ? a < b : order == CSTR_LESS_THAN;
    });
    for (std::wstring& name : names)
        name.insert(0, argument, 0, start);
    return names;
}

} // namespace

// The ANSI argv would have lost every character outside the system code page; the wide command line has them all.
std::vector<std::string> TakeCommandLine(int argc, char** argv)
{
    // Pages and the output list are bytes; text mode would turn LF into CR LF and stop reading at Ctrl+Z. Standard
    // error ends its lines as standard output does, in LF: output must stay bytes for the pages it carries, a
    // console starts a new line at LF alone, cmd's `for /f`, PowerShell and the scripts that read both streams
    // split lines at LF, and the lines are the Linux companion's, byte for byte.
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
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
    for (int i = 1; i < count; ++i) {
        // The page rules' globs are matched in the walked folder by the program itself, never here.
        const std::wstring_view before = i > 1 ? wideArgs.get()[i - 1] : L"";
        if (before == L"--include" || before == L"--exclude" || before == L"--ext") {
            args.push_back(ArgumentAsUtf8(wideArgs.get()[i]));
            continue;
        }
        for (const std::wstring& argument : Expanded(wideArgs.get()[i]))
            args.push_back(ArgumentAsUtf8(argument));
    }
    return args;
}

} // namespace vantrell::cli
