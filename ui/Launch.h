#pragma once

#include <string>

#include "Platform.h"

namespace vantrell {

// Starts the viewer on one file: detached, without a shell, the file as one argument that cannot pass for an
// option. The choice of program belongs to the operating system's file. False when nothing could be started.
bool LaunchViewer(TPlatform::TViewer viewer, const std::string& path);

} // namespace vantrell
