// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// The companion's lines to standard output: what it wrote, what a dry run would write, what verify found, its
// version. A script reads them, so they go out whole and at once.
namespace vantrell::cli {

// `line` (printable, StandardError.h, when standard output is a terminal) and a line end, written to standard
// output as one piece and flushed at once, so that a line never waits behind a progress bar on standard error.
void PutOutputLine(std::string_view line);

} // namespace vantrell::cli
