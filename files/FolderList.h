// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a walk of an input folder needs from the file system; one implementation file per platform.
namespace vantrell {

enum class TEntryKind { Absent, File, Folder, Link, Other };

struct TFolderEntry {
    std::string name;
    TEntryKind kind = TEntryKind::Other;  // as the entry is itself: a link is a Link, never what it names
    std::uint64_t size = 0;               // for a File
};

// The entries of the folder `path`, in no particular order, "." and ".." left out. Without `sizes` a file's size
// may be left 0, which spares a look at each entry where the listing tells its kind.
// Throws vantrell::Exception "Cannot open folder %s" with the system's reason.
std::vector<TFolderEntry> ListFolder(const std::string& path, bool sizes = true);

// What `path` is, not following a link at its end; and what it names, following links.
TEntryKind EntryKindOf(const std::string& path);
TEntryKind TargetKindOf(const std::string& path, std::uint64_t* size = nullptr);

// `path` absolute, with every link and "." or ".." resolved; a missing tail is kept as written. Empty when it
// cannot be resolved (a link loop, a folder that may not be read).
std::string ResolvedPath(const std::string& path);

} // namespace vantrell
