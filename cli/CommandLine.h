// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace vantrell::cli {

// The arguments after the program's name, as the program holds names: the bytes given on POSIX systems; on
// Windows the UTF-16 command line as UTF-8, with standard input and output switched to bytes (no CR LF or
// Ctrl+Z translation) and a console set to show UTF-8 and obey escape sequences. One implementation file per
// platform. On Windows `*` and `?` in an argument's last part are expanded to the names that match, as cmd and
// PowerShell leave that to the program.
std::vector<std::string> TakeCommandLine(int argc, char** argv);

} // namespace vantrell::cli
