// SPDX-License-Identifier: MIT
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "FileIO.h"

// What the safe save (SaveFile_posix.cpp) shares with the run's saves (SaveSession_posix.cpp).
namespace vantrell::fileio {

struct TSaveFile::TState {
    std::string path;
    std::string folder;
    TPathBelow place;
    int folderFd = AT_FDCWD; // or the folder while it is open (see OpenFolder)
    std::string name;      // the output as the calls name it: its path, or its name in the open folder
    std::string temporary; // empty while the file has no name; named as `name` is
    std::optional<mode_t> exactMode;
    int fd = -1;
    std::uint64_t size = 0;
    std::uint64_t writtenBack = 0; // bytes up to here are on their way to the disk
    int createError = 0; // nonzero: the temporary file could not be made
    std::string refusal; // why, where a rule of ours and not the system refused it
    int writeError = 0;  // nonzero: a write failed; later ones are dropped
};

namespace detail {

enum class TNewFileFlush { Now, Later };

// Puts the file in place. A file that replaces another is always flushed before the rename: after a crash the
// path then names the old bytes or the complete new ones. A new file is flushed now or left for the caller to
// flush later.
void CommitSave(TSaveFile::TState& save, TNewFileFlush newFileFlush);

} // namespace detail

} // namespace vantrell::fileio
