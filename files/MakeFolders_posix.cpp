// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "Exception.h"
#include "FileDescriptor_posix.h"
#include "FileIO.h"
#include "FileMessages.h"

namespace vantrell::fileio {

using detail::FileDescriptor;
using detail::JoinBelow;
using detail::ReasonOf;

// Creates a folder and its missing parents, one that exists already being no error. Given a place,
// it makes the base folder by path, links allowed, then goes down the parts below it one at a
// time. Each part is made and opened relative to the descriptor of the one before, so no link is
// followed below the base.
void MakeFolders(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        throw Exception(CannotCreateFolder(path), error.message());
}

void MakeFolders(const std::string& path, const TPathBelow& place)
{
    if (place.below.empty())
        return MakeFolders(path);
    MakeFolders(place.folder);
    FileDescriptor at(::open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (at.Get() < 0)
        throw Exception(CannotCreateFolder(path), ReasonOf(errno));
    const std::string_view below = place.below;
    for (std::size_t start = 0; start <= below.size();) {
        // For "a/b" the first turn takes "a" and moves start to 2; the second finds no slash,
        // takes "b" up to 3, and start 4 ends the loop.
        const std::size_t slash = std::min(below.find('/', start), below.size());
        const std::string part(below.substr(start, slash - start));
        // EEXIST also covers a file or link of that name; the open below turns both away.
        if (::mkdirat(at.Get(), part.c_str(), 0777) != 0 && errno != EEXIST)
            throw Exception(CannotCreateFolder(path), ReasonOf(errno));
        FileDescriptor next(::openat(at.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.Get() < 0) {
            // Kept because fstatat may overwrite errno.
            const int error = errno;
            struct stat info {};
            if (::fstatat(at.Get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
                throw Exception(CannotCreateFolder(path), LinkNeverWrittenThrough(JoinBelow(place.folder, below.substr(0, slash))));
            throw Exception(CannotCreateFolder(path), ReasonOf(error));
        }
        at = std::move(next);
        start = slash + 1;
    }
}

} // namespace vantrell::fileio
