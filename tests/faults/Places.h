#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

// Places that refuse writes even to root: a size-limited or read-only tmpfs, an immutable folder. Each undoes
// itself in its destructor, so a failed assertion still leaves the machine clean.
namespace vantrell::faults {

class TTmpfs {
public:
    // Null, with `whyNot` filled, where the machine does not allow the mount.
    static std::unique_ptr<TTmpfs> Mount(const std::string& folder, const std::string& options, std::string& whyNot)
    {
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0UL, options.c_str()) != 0) {
            whyNot = "cannot mount a tmpfs (" + std::string(std::strerror(errno)) + "); needs root with CAP_SYS_ADMIN";
            return nullptr;
        }
        return std::unique_ptr<TTmpfs>(new TTmpfs(folder));
    }
    ~TTmpfs() { ::umount2(folder_.c_str(), MNT_DETACH); }
    TTmpfs(const TTmpfs&) = delete;
    TTmpfs& operator=(const TTmpfs&) = delete;

    bool MakeReadOnly()
    {
        return ::mount(nullptr, folder_.c_str(), nullptr, static_cast<unsigned long>(MS_REMOUNT | MS_RDONLY),
                       nullptr) == 0;
    }

private:
    explicit TTmpfs(std::string folder) : folder_(std::move(folder)) {}
    std::string folder_;
};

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
