// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace vantrell {

// Which file stands at a path, as the path is itself: another file put there (a rename over it, a new link) or
// the same one written to since has another identity.
struct TFileIdentity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;     // the inode, or the file's index on its volume
    std::uint64_t size = 0;
    std::int64_t modified = 0;   // in the system's finest unit
    bool operator==(const TFileIdentity&) const = default;
};

// What stands at an output path, judged as the path is itself and not through links.
struct TOutputPathState {
    enum class TKind {
        Absent,
        File,   // a regular file, or a symbolic link to one: the overwrite question is asked
        Other,  // a folder, a link to a folder, a dangling link, a FIFO, a socket, a device: never replaced
    } kind = TKind::Absent;
    std::string reason;  // for Other: what it is, in the system's words where it has some
    // For File: which file it is, whether the path is a link to it, and how many other names the file has (hard
    // links), all of which a save in its place leaves as they were.
    TFileIdentity identity;
    bool link = false;
    std::uint64_t otherNames = 0;

    // Something that is not replaced, with what it is.
    static TOutputPathState Other(std::string reason);
};

TOutputPathState ExamineOutputPath(const std::string& path);

} // namespace vantrell
