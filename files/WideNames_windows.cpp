// SPDX-License-Identifier: MIT
#include "WideNames.h"

#include <windows.h>

#include <climits>

namespace vantrell::wide {

// Converts names between UTF-8 and UTF-16 and between the plain and the long-path form. Both
// converters call the system twice, first to measure and then to fill, and refuse malformed input
// instead of replacing it. SystemPath builds on FromUtf8, and WithoutLongPrefix undoes its
// prefixes.
std::optional<std::wstring> FromUtf8(std::string_view utf8)
{
    // The system call fails on a length of 0, which would look like malformed input below.
    if (utf8.empty())
        return std::wstring();
    if (utf8.size() > INT_MAX)
        return std::nullopt;
    const int size = static_cast<int>(utf8.size());
    const int needed = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (needed <= 0)
        return std::nullopt;
    std::wstring result(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, result.data(), needed);
    return result;
}

std::optional<std::string> ToUtf8(std::wstring_view utf16)
{
    if (utf16.empty())
        return std::string();
    // One UTF-16 unit becomes at most three UTF-8 bytes, so this bound keeps the byte count within
    // int.
    if (utf16.size() > INT_MAX / 4)
        return std::nullopt;
    const int size = static_cast<int>(utf16.size());
    const int needed =
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return std::nullopt;
    std::string result(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), size, result.data(), needed, nullptr, nullptr);
    return result;
}

namespace {

constexpr std::wstring_view kLong = L"\\\\?\\";
constexpr std::wstring_view kLongShare = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevice = L"\\\\.\\";
constexpr std::wstring_view kShare = L"\\\\";

} // namespace

std::optional<std::wstring> SystemPath(std::string_view utf8)
{
    std::optional<std::wstring> name = FromUtf8(utf8);
    if (!name || name->empty() || name->starts_with(kLong) || name->starts_with(kDevice))
        return name;
    // The system's own rules make the name absolute; the long form skips them, so they are applied here first.
    const DWORD needed = ::GetFullPathNameW(name->c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return name;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(name->c_str(), needed, full.data(), nullptr);
    // `needed` counts the closing null and `length` does not, so a result that fits is always
    // smaller. A larger one can come from a current folder changed between the calls.
    if (length == 0 || length >= needed)
        return name;
    full.resize(length);
    if (full.starts_with(kLong) || full.starts_with(kDevice))
        return full;  // a device: "NUL" is \\.\NUL
    // \\server\share\a becomes \\?\UNC\server\share\a. Device and long names also begin with two
    // backslashes, so they had to be ruled out first.
    if (full.starts_with(kShare))
        return std::wstring(kLongShare) + full.substr(kShare.size());
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        return std::wstring(kLong) + full;
    return full;
}

std::wstring WithoutLongPrefix(std::wstring_view name)
{
    // The share prefix begins with the plain long one and must be tested first, or \\?\UNC\server
    // would come out as UNC\server.
    if (name.starts_with(kLongShare))
        return std::wstring(kShare) + std::wstring(name.substr(kLongShare.size()));
    if (name.starts_with(kLong))
        return std::wstring(name.substr(kLong.size()));
    return std::wstring(name);
}

} // namespace vantrell::wide
