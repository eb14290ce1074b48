// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace vantrell {

// Whether `bytes` are UTF-8 as a browser's decoder takes them: no overlong forms, surrogates, or code points past
// U+10FFFF.
bool IsValidUtf8(std::string_view bytes) noexcept;

} // namespace vantrell
