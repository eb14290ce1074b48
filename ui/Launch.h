// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "Dialogs.h"

namespace vantrell {

// Starts the viewer on one file: detached, without a shell, the file as one argument that cannot pass for an
// option: the desktop's default program for the type, else a well-known one. False when nothing could be started.
bool LaunchViewer(form::TViewer viewer, const std::string& path);

// Hands a URL ("mailto:...") or a local file to the program the desktop registers for it. False when none is
// registered or it could not be started.
bool LaunchDocument(const std::string& pathOrUrl);

} // namespace vantrell
