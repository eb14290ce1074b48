#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vantrell::cli {

// The one line that tells, for a file whose classic page a browser will show differently, why and what keeps it
// as it is; empty when the classic page shows like the original.
std::string ClassicLayoutWarning(const std::string& name, std::string_view file);
std::string ClassicLayoutWarning(const std::string& name, const std::vector<std::string>& limits);

// Reads each file and puts its warning, if any, on `err`. A file that cannot be read is left to the run, which
// reports it.
void WarnOfClassicLayout(const std::vector<std::string>& files, std::FILE* err);

} // namespace vantrell::cli
