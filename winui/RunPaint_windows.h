// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace vantrell {

// A list that takes rows one at a time (a run's outputs): its redraw is held off as the rows go in, since every
// change of its scroll bars is drawn at once, and given back by the message the list's window posts itself,
// which the message loop, any box's own loop and PaintDuringRun deliver.
inline constexpr UINT WM_LISTS_HELD = WM_APP + 0x31;
void HoldListRedraw(HWND list);
// Gives back what HoldListRedraw held among the children of `window`, and has them painted.
void ReleaseListRedraw(HWND window);

// Called as a run steps, which never returns to the message loop: what the system asks to be painted is painted
// (a dialog just closed, a window moved over this one), and keyboard and mouse input that came meanwhile is thrown
// away, since a window takes none while it runs. Looking at the queue also tells the system the program is alive.
// At most every few tens of milliseconds, so a run of many small files does not pay for it; the held lists are
// given back first, at most every quarter of a second.
void PaintDuringRun();

} // namespace vantrell
