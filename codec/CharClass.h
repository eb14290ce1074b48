// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The byte classes the codec, the page rules and the site walk share. ASCII only, whatever the locale: a page's
// bytes above 127 belong to its own character set, so no byte there is ever a letter, a space or a line end here.
// Each class with more than one range is a bit of one table of 256 entries, built at compile time, so a test is
// one load and a mask; the one-compare classes (IsHigh, IsLineEnd) stay compares, which loops vectorise.
namespace vantrell::chars {

namespace detail {

enum : std::uint8_t {
    kDigit = 1 << 0,
    kUpper = 1 << 1,
    kLower = 1 << 2,
    kHexLetter = 1 << 3, // a-f, A-F
    kSpace = 1 << 4,     // HTML's white space
    kLabelMark = 1 << 5, // the marks a character set's label may hold beside letters and digits
};

constexpr std::array<std::uint8_t, 256> kClasses = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = '0'; c <= '9'; ++c)
        t[c] |= kDigit;
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] |= kUpper;
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] |= kLower;
    for (int c = 'A'; c <= 'F'; ++c)
        t[c] |= kHexLetter, t[c + ('a' - 'A')] |= kHexLetter;
    for (const char c : std::string_view(" \t\n\r\f"))
        t[static_cast<unsigned char>(c)] |= kSpace;
    for (const char c : std::string_view("-_.:"))
        t[static_cast<unsigned char>(c)] |= kLabelMark;
    return t;
}();

constexpr bool In(char c, std::uint8_t classes) noexcept
{
    return (kClasses[static_cast<unsigned char>(c)] & classes) != 0;
}

// The value of each hexadecimal digit in either case, -1 for every other byte.
constexpr std::array<std::int8_t, 256> kHexValues = [] {
    std::array<std::int8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = -1;
    for (int c = 0; c < 10; ++c)
        t['0' + c] = static_cast<std::int8_t>(c);
    for (int c = 0; c < 6; ++c)
        t['A' + c] = t['a' + c] = static_cast<std::int8_t>(10 + c);
    return t;
}();

} // namespace detail

// A byte of a high run: bytes from 127 up stay raw in a page, the others go through the codec.
constexpr bool IsHigh(char c) noexcept { return static_cast<unsigned char>(c) > 126; }

// A byte outside ASCII, which only a character set's own characters use.
constexpr bool IsNonAscii(char c) noexcept { return static_cast<unsigned char>(c) >= 0x80; }

constexpr bool IsDigit(char c) noexcept { return detail::In(c, detail::kDigit); }
constexpr bool IsUpper(char c) noexcept { return detail::In(c, detail::kUpper); }
constexpr bool IsLower(char c) noexcept { return detail::In(c, detail::kLower); }

// The bytes the codec passes unchanged.
constexpr bool IsLetterOrDigit(char c) noexcept
{
    return detail::In(c, detail::kDigit | detail::kUpper | detail::kLower);
}

constexpr bool IsHexDigit(char c) noexcept { return detail::In(c, detail::kDigit | detail::kHexLetter); }

// The value of a hexadecimal digit in either case; -1 for any other byte.
constexpr int HexValue(char c) noexcept { return detail::kHexValues[static_cast<unsigned char>(c)]; }

// White space as HTML counts it between attributes and around values.
constexpr bool IsSpace(char c) noexcept { return detail::In(c, detail::kSpace); }

// A byte a character set's label may keep where a page declares it: letters, digits, '-', '_', '.' and ':'.
constexpr bool IsLabelByte(char c) noexcept
{
    return detail::In(c, detail::kDigit | detail::kUpper | detail::kLower | detail::kLabelMark);
}

// The bytes that end a line, in any of the three conventions.
inline constexpr std::string_view LineEndChars = "\r\n";
constexpr bool IsLineEnd(char c) noexcept { return c == '\r' || c == '\n'; }

// The digits of an escape, as the codec writes them.
inline constexpr std::string_view UpperHexDigits = "0123456789ABCDEF";

constexpr char Lower(char c) noexcept { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char Upper(char c) noexcept { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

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
