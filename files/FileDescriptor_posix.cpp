// SPDX-License-Identifier: MIT
#include "FileDescriptor_posix.h"

#include <cerrno>
#include <system_error>

#include "Exception.h"
#include "FileMessages.h"

namespace vantrell::fileio::detail {

std::string ReasonOf(int error) { return std::generic_category().message(error); }

[[noreturn]] void FailOpen(const std::string& path, std::string reason)
{
    throw Exception(CannotOpenFile(path), std::move(reason));
}
[[noreturn]] void FailCreate(const std::string& path, int error)
{
    throw Exception(CannotCreateFile(path), ReasonOf(error));
}
[[noreturn]] void FailWrite(const std::string& path, int error)
{
    throw Exception(CannotWriteFile(path), ReasonOf(error));
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t put = ::write(fd, data.data(), data.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put == 0)
            errno = EIO;
        if (put <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

ssize_t ReadFullyAt(int fd, std::uint64_t offset, char* buffer, std::size_t size, std::uint64_t length)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
        if (done < size && offset + done == length)
            break;
    }
    return static_cast<ssize_t>(done);
}

} // namespace vantrell::fileio::detail
