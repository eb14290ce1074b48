// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

namespace vantrell {

// "宋体" 9 pt, the 12-pixel character height the fixed layouts were made for, falling back to an installed CJK face.
QFont WindowFont();

// The flat menu's "Tahoma" 8 pt; Tahoma has no Chinese, so the same CJK fallbacks carry the captions.
QFont MenuFont();

} // namespace vantrell
