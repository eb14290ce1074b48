// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "Crypto.h"

namespace vantrell::crypto {

// A password as a person typed it, the same rule for the companion and both windows: the bytes a visitor's browser
// makes of what they type into the page's form (UTF-8, no line end, never empty).
enum class TPasswordFault {
    None,
    Empty,    // nothing typed: no visitor could open the pages
    NotUtf8,  // bytes no keyboard gives a browser
};

// `text` as typed: a leading UTF-8 byte-order mark (an editor's, or Notepad's) and everything from the first line
// end on are dropped.
TSecret TypedPassword(std::string_view text);

// What keeps a typed password from being taken; None when it will do.
TPasswordFault PasswordFault(std::string_view password);

// Whether `text` is UTF-8 as a browser's decoder takes it: no overlong forms, surrogates, or code points past
// U+10FFFF.
bool IsUtf8(std::string_view text);

} // namespace vantrell::crypto
