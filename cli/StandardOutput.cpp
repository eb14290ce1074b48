// SPDX-License-Identifier: MIT
#include "StandardOutput.h"

#include <cstdio>
#include <string>

#include "StandardError.h"
#include "Terminal.h"

namespace vantrell::cli {

void PutOutputLine(std::string_view line)
{
    // A script reading a pipe gets each name's own bytes, as from ls; a person at a terminal, its escaped form.
    static const bool terminal = DetectTerminal().stdoutIsTerminal;
    std::string piece = terminal ? Printable(line) : std::string(line);
    piece += '\n';
    std::fwrite(piece.data(), 1, piece.size(), stdout);
    std::fflush(stdout);
}

} // namespace vantrell::cli
