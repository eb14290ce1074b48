// SPDX-License-Identifier: MIT
#include "StandardOutput.h"

#include <cstdio>
#include <string>

namespace vantrell::cli {

void PutOutputLine(std::string_view line)
{
    std::string piece(line);
    piece += '\n';
    std::fwrite(piece.data(), 1, piece.size(), stdout);
    std::fflush(stdout);
}

} // namespace vantrell::cli
