// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrell {

// The set the system's detector takes `bytes` for, in the detector's own spelling ("BIG5", "GB18030", "Shift_JIS",
// "windows-1252"...), where it is sure of one; nothing where it is not, or where the system has no detector.
// Linux: uchardet. Windows: ICU's detector in the system's icu.dll (Windows 10 and later), loaded when first asked,
// so the program runs where it is missing.
std::optional<std::string> DetectCharset(std::string_view bytes);

} // namespace vantrell
