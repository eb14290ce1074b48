// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace vantrell::test {

struct TProcessResult {
    unsigned long exitCode = 0;
    std::string out;  // standard output, bytes as written
    std::string err;  // standard error
    bool timedOut = false;
};

// Runs `program` (UTF-8 path) with `args` (UTF-8, quoted for CommandLineToArgvW) in `folder`, standard input
// from `inputFile` (NUL when empty). Waits at most 60 seconds.
TProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                          const std::string& folder = {}, const std::string& inputFile = {});

// The companion built beside this test: its path relative to this program's folder comes from the build.
std::string CompanionPath();

} // namespace vantrell::test
