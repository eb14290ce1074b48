// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The companion's lines to standard error: the prefix that says who speaks, and the one way such a line is written.
namespace vantrell::cli {

inline constexpr std::string_view ProgramPrefix = "vantrell-cli: ";

// `text` with its control characters shown escaped, as git shows a file name ("\033[31m", "\t"), so that a name
// printed can neither move the cursor nor recolour the terminal; C1 controls in UTF-8 too. What the companion
// prints goes through this, the files themselves keep their names.
std::string Printable(std::string_view text);

// "vantrell-cli: TEXT", TEXT printable.
std::string Prefixed(std::string_view text);

// `line`, printable, and a line end, written to standard error as one piece and flushed at once, so that a line never waits
// behind a progress bar or a question.
void PutErrorLine(std::string_view line);

// "vantrell-cli: MESSAGE", and ": REASON" where the system gave one.
void PutError(std::string_view message, std::string_view reason = {});

} // namespace vantrell::cli
