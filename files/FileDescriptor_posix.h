// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "FileIO.h"

// What the POSIX files share: an owned descriptor, whole writes, reads by position, and the failures they raise
// with the system's reason.
namespace vantrell::fileio::detail {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int Get() const { return fd_; }
    // Hands the descriptor back so that the caller can check what close says.
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

std::string ReasonOf(int error);

// Each takes the errno of the call that failed, read at once, before anything else can change it.
[[noreturn]] void FailOpen(const std::string& path, std::string reason);
[[noreturn]] void FailCreate(const std::string& path, int error);
[[noreturn]] void FailWrite(const std::string& path, int error);

// `below` (parts joined by "/") opened with `flags` below `place.folder`, which is taken as named (and opened once
// for all that share `place.root`); no link below it is followed. The descriptor, or -1 with errno set and, where
// a link stood in the way, `link` its path below the folder. An empty `below` opens the folder itself.
int OpenBelow(const TPathBelow& place, std::string_view below, int flags, std::string& link);
// `folder` and a path below it as one, for a message.
inline std::string JoinBelow(const std::string& folder, std::string_view below)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path += below;
}

// All of `data`, or false with errno set.
bool WriteAll(int fd, std::string_view data);

// `size` bytes from `offset`, fewer only at the end of the file; -1 with errno set when a read fails. A read that
// comes short right at `length`, the file's length as last seen, has found the end without one more call to say so;
// any other short read is followed up, as files of /proc, which tell no length, need.
ssize_t ReadFullyAt(int fd, std::uint64_t offset, char* buffer, std::size_t size, std::uint64_t length);

} // namespace vantrell::fileio::detail
