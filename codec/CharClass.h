// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The byte classes the codec, the page rules and the site walk share. ASCII only, whatever the locale: a page's
// bytes above 127 belong to its own character set, so no byte there is ever a letter, a space or a line end here.
namespace vantrell::chars {

// A byte of a high run: bytes from 127 up stay raw in a page, the others go through the codec.
constexpr bool IsHigh(char c) noexcept { return static_cast<unsigned char>(c) > 126; }

// White space as HTML counts it between attributes and around values.
constexpr bool IsSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The bytes that end a line, in any of the three conventions.
inline constexpr std::string_view LineEndChars = "\r\n";
constexpr bool IsLineEnd(char c) noexcept { return c == '\r' || c == '\n'; }

// The digits of an escape, as the codec writes them.
inline constexpr std::string_view UpperHexDigits = "0123456789ABCDEF";

constexpr char Lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string ToLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = Lower(c);
    return out;
}

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

constexpr bool StartsWithNoCase(std::string_view s, std::string_view prefix) noexcept
{
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

} // namespace vantrell::chars
