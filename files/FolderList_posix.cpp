// SPDX-License-Identifier: MIT
#include "FolderList.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "Exception.h"
#include "FileMessages.h"

namespace vantrell {
namespace {

// Lists a folder and tells what a path is, through the POSIX calls. A listing takes each kind from
// the directory stream where that is enough, and otherwise stats the entry and maps its mode.
// Lookups of a single path differ in whether they follow a link at its end. A folder that cannot
// be read throws, while a failed lookup is told by the result alone: Absent, or an empty string.
TEntryKind KindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return TEntryKind::File;
    if (S_ISDIR(mode))
        return TEntryKind::Folder;
    if (S_ISLNK(mode))
        return TEntryKind::Link;
    return TEntryKind::Other;
}

// Closes the stream however ListFolder ends, its throws included. A copy would close the same
// stream twice.
class FolderStream {
public:
    explicit FolderStream(DIR* folder) : folder_(folder) {}
    FolderStream(const FolderStream&) = delete;
    FolderStream& operator=(const FolderStream&) = delete;
    ~FolderStream()
    {
        if (folder_ != nullptr)
            ::closedir(folder_);
    }
    DIR* Get() const { return folder_; }

private:
    DIR* folder_;
};

// The kind the listing tells, where it tells one.
std::optional<TEntryKind> KindOfType(unsigned char type)
{
    switch (type) {
    case DT_REG:
        return TEntryKind::File;
    case DT_DIR:
        return TEntryKind::Folder;
    case DT_LNK:
        return TEntryKind::Link;
    case DT_UNKNOWN:
        return std::nullopt;
    default:
        return TEntryKind::Other;
    }
}

} // namespace

std::vector<TFolderEntry> ListFolder(const std::string& path, bool sizes)
{
    const FolderStream folder(::opendir(path.c_str()));
    if (folder.Get() == nullptr)
        throw Exception(CannotOpenFolder(path), std::generic_category().message(errno));
    const int fd = ::dirfd(folder.Get());
    std::vector<TFolderEntry> entries;
    for (;;) {
        // readdir returns null both at the end and on failure, and sets errno only on failure, so
        // a stale value would pass for an error.
        errno = 0;
        const dirent* entry = ::readdir(folder.Get());
        if (entry == nullptr) {
            if (errno != 0)
                throw Exception(CannotOpenFolder(path), std::generic_category().message(errno));
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // When sizes are wanted even a known kind goes on to the stat below, as does DT_UNKNOWN in
        // either case.
        if (const std::optional<TEntryKind> kind = KindOfType(entry->d_type); kind && !sizes) {
            entries.push_back({name, *kind, 0});
            continue;
        }
        struct stat info {};
        // Looked up relative to the open folder, so a rename of `path` meanwhile does not matter.
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;  // gone since it was listed
        const TEntryKind kind = KindOfMode(info.st_mode);
        entries.push_back({name, kind, kind == TEntryKind::File ? static_cast<std::uint64_t>(info.st_size) : 0});
    }
    return entries;
}

TEntryKind EntryKindOf(const std::string& path)
{
    struct stat info {};
    // Any failure counts as Absent, a parent that may not be searched included.
    return ::lstat(path.c_str(), &info) == 0 ? KindOfMode(info.st_mode) : TEntryKind::Absent;
}

TEntryKind TargetKindOf(const std::string& path, std::uint64_t* size)
{
    struct stat info {};
    // A dangling link fails here, and `*size` is then left as it was.
    if (::stat(path.c_str(), &info) != 0)
        return TEntryKind::Absent;
    if (size != nullptr)
        *size = static_cast<std::uint64_t>(info.st_size);
    return KindOfMode(info.st_mode);
}

std::string ResolvedPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? std::string() : resolved.string();
}

} // namespace vantrell
