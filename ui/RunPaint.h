// SPDX-License-Identifier: MIT
#pragma once

namespace vantrell {

// Called as a run steps, which never returns to the event loop: what waits to be painted is painted (the window
// under a dialog just closed, a window moved away), while keyboard and mouse input that comes meanwhile is thrown
// away, since the window takes none while it runs. At most every few tens of milliseconds, so a run of many small
// files does not pay for it.
void PaintDuringRun();

} // namespace vantrell
