// SPDX-License-Identifier: MIT
#include "Terminal.h"

#include <unistd.h>

namespace vantrell::cli {

TCliTerminal DetectTerminal()
{
    return {::isatty(STDIN_FILENO) == 1, ::isatty(STDERR_FILENO) == 1, ::isatty(STDOUT_FILENO) == 1};
}

} // namespace vantrell::cli
