// SPDX-License-Identifier: MIT
#include "Terminal.h"

#include <cstdio>
#include <io.h>

namespace vantrell::cli {

TCliTerminal DetectTerminal()
{
    return {::_isatty(::_fileno(stdin)) != 0, ::_isatty(::_fileno(stderr)) != 0};
}

} // namespace vantrell::cli
