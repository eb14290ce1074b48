// SPDX-License-Identifier: MIT
#pragma once

// Ctrl+C during a run of files: the run stops after the file in hand, so that every output in place has been
// listed, and the program says it was interrupted. One implementation file per platform.
namespace vantrell::cli {

// From here on an interrupt is noted instead of ending the program at once; a second one, pressed again rather
// than the first one arriving twice, still ends it. Keeps an interrupt that was ignored when the program started
// (a job in the background) ignored.
void CatchInterrupt();
bool Interrupted();

// Waits until standard input has a line to read: false once interrupted instead. An interrupt that comes just
// before a read would otherwise leave the read waiting.
bool WaitForInput();

} // namespace vantrell::cli
