// SPDX-License-Identifier: MIT
#pragma once

namespace vantrell {

// Called as a run steps, which never returns to the message loop: what the system asks to be painted is painted
// (a dialog just closed, a window moved over this one), and keyboard and mouse input that came meanwhile is thrown
// away, since a window takes none while it runs. Looking at the queue also tells the system the program is alive.
// At most every few tens of milliseconds, so a run of many small files does not pay for it.
void PaintDuringRun();

} // namespace vantrell
