// SPDX-License-Identifier: MIT
#pragma once

// The companion's exit statuses, as --help lists them.
namespace vantrell::cli {

inline constexpr int ExitDone = 0;
inline constexpr int ExitFailure = 1;      // a file could not be read or written; verify: a page differs
inline constexpr int ExitUsage = 2;        // nothing was written
inline constexpr int ExitInterrupted = 130;  // as a shell reports a program ended by Ctrl+C

} // namespace vantrell::cli
