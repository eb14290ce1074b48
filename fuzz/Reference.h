#pragma once

// Slow, obvious forms of the cipher's byte rules, written straight from the rules and checked against the fast
// code under the fuzzer. Nothing here shares code with cipher/.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantrell::reference {

inline int HexDigit(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Empty optional: a malformed escape, which the codec answers with its input unchanged.
inline std::optional<std::string> Decode(std::string_view in)
{
    std::string out;
    std::size_t i = 0;
    while (i < in.size()) {
        const char c = in[i];
        if (c == '+') {
            out += ' ';
            i += 1;
        } else if (c == '%') {
            const unsigned char e1 = i + 1 < in.size() ? static_cast<unsigned char>(in[i + 1]) : 0;
            const unsigned char e2 = i + 2 < in.size() ? static_cast<unsigned char>(in[i + 2]) : 0;
            const int d1 = HexDigit(e1);
            if (d1 < 0) return std::nullopt;
            int value = d1;
            if (e2 != 0) {
                const int d2 = HexDigit(e2);
                if (d2 < 0) return std::nullopt;
                value = d1 * 16 + d2;
            }
            out += static_cast<char>(value);
            i += 3;
        } else {
            out += c;
            i += 1;
        }
    }
    return out;
}

inline std::string DecodeOrKeep(std::string_view in)
{
    std::optional<std::string> decoded = Decode(in);
    return decoded ? *decoded : std::string(in);
}

inline bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 127; }

// Each low run decoded on its own, high runs copied.
inline std::string DecodeText(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        const bool high = IsHigh(text[i]);
        while (j < text.size() && IsHigh(text[j]) == high) ++j;
        const std::string_view run = text.substr(i, j - i);
        out += high ? std::string(run) : DecodeOrKeep(run);
        i = j;
    }
    return out;
}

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
