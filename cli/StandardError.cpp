// SPDX-License-Identifier: MIT
#include "StandardError.h"

#include <cstdio>

namespace vantrell::cli {

std::string Printable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    const auto octal = [&out](unsigned char c) {
        out += '\\';
        out += static_cast<char>('0' + (c >> 6));
        out += static_cast<char>('0' + ((c >> 3) & 7));
        out += static_cast<char>('0' + (c & 7));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // U+0080 to U+009F, which some terminals take as controls (U+009B opens a sequence as ESC [ does).
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80) {
            octal(c);
            octal(static_cast<unsigned char>(text[++i]));
            continue;
        }
        if (c >= 0x20 && c != 0x7F) {
            out += static_cast<char>(c);
            continue;
        }
        static constexpr std::string_view named = "abtnvfr";
        if (c >= '\a' && c <= '\r') {
            out += '\\';
            out += named[c - '\a'];
        } else {
            octal(c);
        }
    }
    return out;
}

std::string Prefixed(std::string_view text)
{
    std::string line(ProgramPrefix);
    line += Printable(text);
    return line;
}

void PutErrorLine(std::string_view line)
{
    std::string piece = Printable(line);
    piece += '\n';
    std::fwrite(piece.data(), 1, piece.size(), stderr);
    std::fflush(stderr);
}

void PutError(std::string_view message, std::string_view reason)
{
    std::string line = Prefixed(message);
    if (!reason.empty()) {
        line += ": ";
        line += reason;
    }
    PutErrorLine(line);
}

} // namespace vantrell::cli
