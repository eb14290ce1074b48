// SPDX-License-Identifier: MIT
#pragma once

// Slow, obvious forms of the cipher's byte rules, written straight from the rules and apart from codec/ and page/, to check
// the fast code against in the tests and under the fuzzer. Nothing here shares code with them.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace vantrell::reference {

inline bool IsLetterOrDigit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline int HexDigit(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

inline bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 127; }

inline std::string Encode(std::string_view in)
{
    std::string out;
    for (char ch : in) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsLetterOrDigit(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        }
    }
    return out;
}

struct Decoded {
    bool ok = true;
    std::string text;       // when ok
    std::string badEscape;  // when not: '$', e1, e2
};

// A malformed escape is not ok, which the codec answers with its input unchanged.
inline Decoded Decode(std::string_view in)
{
    Decoded result;
    std::size_t i = 0;
    while (i < in.size()) {
        const char c = in[i];
        if (c == '+') {
            result.text += ' ';
            i += 1;
        } else if (c == '%') {
            const char e1 = i + 1 < in.size() ? in[i + 1] : '\0';
            const char e2 = i + 2 < in.size() ? in[i + 2] : '\0';
            int value = HexDigit(static_cast<unsigned char>(e1));
            if (value >= 0 && e2 != '\0') {
                const int d2 = HexDigit(static_cast<unsigned char>(e2));
                value = d2 < 0 ? -1 : value * 16 + d2;
            }
            if (value < 0) {
                result.ok = false;
                result.text.clear();
                result.badEscape = std::string("$") + e1 + e2;
                return result;
            }
            result.text += static_cast<char>(value);
            i += 3;
        } else {
            result.text += c;
            i += 1;
        }
    }
    return result;
}

inline std::string DecodeOrKeep(std::string_view in)
{
    Decoded decoded = Decode(in);
    return decoded.ok ? std::move(decoded.text) : std::string(in);
}

// Each low run through the codec on its own (a failing run kept as it was), high runs copied.
template <typename Low>
std::string EachLowRun(std::string_view text, Low low)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        const bool high = IsHigh(text[i]);
        while (j < text.size() && IsHigh(text[j]) == high) ++j;
        const std::string_view run = text.substr(i, j - i);
        out += high ? std::string(run) : low(run);
        i = j;
    }
    return out;
}

inline std::string EncodeText(std::string_view text) { return EachLowRun(text, Encode); }
inline std::string DecodeText(std::string_view text) { return EachLowRun(text, DecodeOrKeep); }

// The text form of the line list of `text`: cut at the first NUL, every line end CR LF, the last line closed.
inline std::string TextForm(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", i), text.size());
        out.append(text.substr(i, end - i));
        out += "\r\n";
        i = end;
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
    }
    return out;
}

inline std::string RestoredTextForm(std::string_view page)
{
    std::string text = TextForm(DecodeText(TextForm(page)));
    text.erase(0, std::min<std::size_t>(19, text.size()));
    if (text.size() >= 44) text.resize(text.size() - 44);
    return TextForm(text);
}

} // namespace vantrell::reference
