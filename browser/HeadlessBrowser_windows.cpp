// SPDX-License-Identifier: MIT
#include "HeadlessBrowser.h"

namespace vantrell {

// The pages are checked on Linux only, where Debian's browser can be driven over a pipe and kept off the network
// in a namespace of its own. Windows has no such namespace, so no page is checked there rather than one checked
// with the network open.
std::string BrowserProgram()
{
    return "chromium";
}

std::unique_ptr<THeadlessBrowser> THeadlessBrowser::Start(std::string& whyNot, const TBrowserStart&)
{
    whyNot = "the Windows companion drives no browser: it could not keep one off the network";
    return nullptr;
}

} // namespace vantrell
