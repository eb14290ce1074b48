// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "HeadlessBrowser.h"

namespace vantrell {

// A screenshot as a browser sends it, a PNG in base64. Throws std::runtime_error when it is no PNG.
TPixels DecodeScreenshot(std::string_view base64Png);

} // namespace vantrell
