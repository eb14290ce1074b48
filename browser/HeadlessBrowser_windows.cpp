// SPDX-License-Identifier: MIT
#include "HeadlessBrowser.h"

namespace vantrell {

// The pages are checked on Linux only, where Debian's browser can be driven over a pipe.
std::string BrowserProgram()
{
    return "chromium";
}

std::unique_ptr<THeadlessBrowser> THeadlessBrowser::Start(std::string& whyNot)
{
    whyNot = "the Windows companion drives no browser";
    return nullptr;
}

} // namespace vantrell
