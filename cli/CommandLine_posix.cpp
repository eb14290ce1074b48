// SPDX-License-Identifier: MIT
#include "CommandLine.h"

namespace vantrell::cli {

std::vector<std::string> TakeCommandLine(int argc, char** argv)
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

} // namespace vantrell::cli
