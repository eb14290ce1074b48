// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "FileDescriptor_posix.h"

// A path opened below a folder through no link: the kernel's own beneath-resolution where it has it, else part by
// part, each part opened without following a link.
namespace vantrell::fileio {

struct TFolderRoot {
    ~TFolderRoot()
    {
        if (fd >= 0)
            ::close(fd);
    }
    std::mutex mutex;
    int fd = -1;
};

std::shared_ptr<TFolderRoot> NewFolderRoot() { return std::make_shared<TFolderRoot>(); }

namespace detail {
namespace {

int OpenPartByPart(int folder, std::string_view below, int flags, std::string& link)
{
    FileDescriptor at(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (at.Get() < 0)
        return -1;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = below.find('/', start);
        const bool last = slash == std::string_view::npos;
        const std::string part(below.substr(start, last ? std::string_view::npos : slash - start));
        if (part.empty() || part == "." || part == "..") {
            errno = EXDEV;  // never above where it began
            return -1;
        }
        const int fd = ::openat(at.Get(), part.c_str(),
                                (last ? flags : O_RDONLY | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            struct stat info {};
            if (::fstatat(at.Get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
                link = std::string(below.substr(0, last ? below.size() : slash));
            errno = error;
            return -1;
        }
        if (last)
            return fd;
        at = FileDescriptor(fd);
        start = slash + 1;
    }
}

// The folder of a place: its root's, opened at first use, or one of its own (`own`) where the place has no root.
int FolderOf(const TPathBelow& place, FileDescriptor& own)
{
    const auto open = [&] { return ::open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); };
    if (!place.root) {
        own = FileDescriptor(open());
        return own.Get();
    }
    const std::lock_guard lock(place.root->mutex);
    if (place.root->fd < 0)
        place.root->fd = open();
    return place.root->fd;
}

} // namespace

int OpenBelow(const TPathBelow& place, std::string_view below, int flags, std::string& link)
{
    link.clear();
    FileDescriptor own(-1);
    const int folder = FolderOf(place, own);
    if (folder < 0)
        return -1;
    if (below.empty())
        return place.root ? ::fcntl(folder, F_DUPFD_CLOEXEC, 0) : own.Release();
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const std::string path(below);
    const long fd = ::syscall(SYS_openat2, folder, path.c_str(), &how, sizeof how);
    if (fd >= 0)
        return static_cast<int>(fd);
    // Where it failed for a link, the walk part by part finds which; where the kernel has no openat2 (or a filter
    // forbids it), that walk opens the file.
    if (errno != ENOSYS && errno != EPERM && errno != ELOOP && errno != EXDEV)
        return -1;
    return OpenPartByPart(folder, below, flags, link);
}

} // namespace detail
} // namespace vantrell::fileio
