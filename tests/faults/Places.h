// SPDX-License-Identifier: MIT
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

// A place that refuses writes even to root, besides a tmpfs: an immutable folder. It undoes itself in its
// destructor, so a failed assertion still leaves the machine clean.
namespace vantrell::faults {

// The immutable flag: no entry of the folder may be added, removed or renamed, by root neither.
class TImmutable {
public:
    static std::unique_ptr<TImmutable> Set(const std::string& path, std::string& whyNot)
    {
        if (!SetFlag(path, true)) {
            whyNot = "cannot set the immutable flag on " + path + " (" + std::strerror(errno) +
                     "); needs root and a file system that has it";
            return nullptr;
        }
        return std::unique_ptr<TImmutable>(new TImmutable(path));
    }
    ~TImmutable() { SetFlag(path_, false); }
    TImmutable(const TImmutable&) = delete;
    TImmutable& operator=(const TImmutable&) = delete;

private:
    explicit TImmutable(std::string path) : path_(std::move(path)) {}

    static bool SetFlag(const std::string& path, bool on)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return ok;
    }

    std::string path_;
};

} // namespace vantrell::faults
