// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "HeadlessBrowser.h"

namespace vantrell {

// Opens the locked page `browser` shows as a visitor does: types `password` into its form, sends it, and returns
// once the original has replaced the form. A page that shows no such form is left as it is. Throws
// std::runtime_error when the page turns the password down (what it says then stays shown) or does not open in
// time. A TUnlockPage (PageCheck.h).
void OpenLockedPage(THeadlessBrowser& browser, const std::string& password);

} // namespace vantrell
