// SPDX-License-Identifier: MIT
#include "StandardError.h"

#include <cstdio>

namespace vantrell::cli {

std::string Prefixed(std::string_view text)
{
    std::string line(ProgramPrefix);
    line += text;
    return line;
}

void PutErrorLine(std::string_view line)
{
    std::string piece(line);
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
