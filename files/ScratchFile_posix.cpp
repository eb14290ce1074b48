// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "Exception.h"
#include "FileDescriptor_posix.h"
#include "FileIO.h"
#include "FileMessages.h"

// The scratch file: room beyond memory, with no name, gone once closed.
namespace vantrell::fileio {

using detail::FailCreate;
using detail::FileDescriptor;
using detail::ReadFullyAt;
using detail::ReasonOf;
using detail::WriteAll;

// Keeps overflow data in an open file that has no name left in its folder, so closing the
// descriptor is enough to give the space back. The constructor opens it, Append adds at the end
// and counts the bytes in `size`, and ReadAt passes that count along with each read.
struct TScratchFile::TState {
    FileDescriptor file{-1};
    std::uint64_t size = 0;
    std::string folder;
};

TScratchFile::TScratchFile() : state_(std::make_unique<TState>())
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    // Owner-only access, and not inherited by a program started through exec.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // File systems without unnamed files: a named one, unlinked at once.
        std::string name = folder + "/.vantrell-XXXXXX";
        // mkostemp writes the finished name over the X's, so `name` must be writable and is what
        // the unlink needs.
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.c_str());
    }
    if (fd < 0)
        FailCreate(folder + "/", errno);
    state_->file = FileDescriptor(fd);
    state_->folder = folder;
}

TScratchFile::~TScratchFile() = default;

void TScratchFile::Append(std::string_view data)
{
    if (!WriteAll(state_->file.Get(), data))
        throw Exception(CannotWriteTemporaryFile(state_->folder), ReasonOf(errno));
    // Counted only after the whole write succeeded; a throw leaves `size` as it was.
    state_->size += data.size();
}

std::size_t TScratchFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size)
{
    const ssize_t got = ReadFullyAt(state_->file.Get(), offset, buffer, size, state_->size);
    if (got < 0)
        throw Exception("Stream read error", ReasonOf(errno));
    return static_cast<std::size_t>(got);
}

} // namespace vantrell::fileio
