// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vantrell {

// What stands at an output path, judged as the path is itself and not through links.
struct TOutputPathState {
    enum class TKind {
        Absent,
        File,   // a regular file, or a symbolic link to one: the overwrite question is asked
        Other,  // a folder, a link to a folder, a dangling link, a FIFO, a socket, a device: never replaced
    } kind = TKind::Absent;
    std::string reason;  // for Other: what it is, in the system's words where it has some
};

TOutputPathState ExamineOutputPath(const std::string& path);

} // namespace vantrell
