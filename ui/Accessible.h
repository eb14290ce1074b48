// SPDX-License-Identifier: MIT
#pragma once

class QLabel;
class QString;

namespace vantrell {

// What a screen reader is told about the window's own controls, which Qt would otherwise show as plain "filler":
// the gauge as a progress bar with a value, the status bar with its panels, the About box's contact label as a
// link. Safe to call any number of times; each control that needs it calls it before it is first queried.
void InstallAccessibleFactory();

// A status-bar panel's text changed: readers are told of it as a change of text, the way they follow status bars.
void AnnounceTextChange(QLabel& panel, const QString& oldText);

} // namespace vantrell
