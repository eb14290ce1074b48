// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <optional>

#include "PasswordEntry.h"

namespace vantrell {

// The password dialog, modal over `owner` and centred on it, laid out at `dpi` dots per inch: its labels' mnemonics
// (Alt+P, Alt+R) move to their fields, Tab goes round, Enter is OK and Esc Cancel. Nothing on Cancel.
std::optional<form::TPasswordEntry> RunPasswordDialog(HWND owner, bool twice, int dpi);

// The dots per inch `window` is shown at (the screen's where the system cannot tell per window).
int WindowDpi(HWND window);

} // namespace vantrell
