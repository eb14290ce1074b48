// SPDX-License-Identifier: MIT
#include "SaveFile_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

#include "Exception.h"
#include "FileDescriptor_posix.h"
#include "FileMessages.h"

// The safe save: a new file beside its output, named only once complete.
namespace vantrell::fileio {

using detail::FailCreate;
using detail::FailWrite;
using detail::FileDescriptor;
using detail::JoinBelow;
using detail::OpenBelow;
using detail::TNewFileFlush;
using detail::WriteAll;

namespace {

constexpr std::uint64_t kWriteBackPiece = std::uint64_t{2} << 20;

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

using TState = TSaveFile::TState;

// A save below a folder the run was given holds its folder open only while it makes or names its file, so that
// the files a run has in hand at once cost no descriptor each for their folders; each time it is opened again
// through no link. Any other save names its files by their paths.
bool OpenFolder(TState& save)
{
    if (save.place.below.empty())
        return true;
    const std::size_t slash = save.place.below.rfind('/');
    const std::string_view folders =
        slash == std::string::npos ? std::string_view() : std::string_view(save.place.below).substr(0, slash);
    std::string link;
    save.folderFd = OpenBelow(save.place, folders, O_RDONLY | O_DIRECTORY, link);
    if (save.folderFd >= 0)
        return true;
    save.folderFd = AT_FDCWD;
    save.createError = errno != 0 ? errno : ENOENT;
    if (!link.empty())
        save.refusal = LinkNeverWrittenThrough(JoinBelow(save.place.folder, link));
    return false;
}

void CloseFolder(TState& save)
{
    if (save.folderFd >= 0)
        ::close(std::exchange(save.folderFd, AT_FDCWD));
}

struct TFolderOpen {
    TState& save;
    ~TFolderOpen() { CloseFolder(save); }
};

// A name in the save's folder, as the calls below take it.
std::string InFolder(const TState& save, const std::string& leaf)
{
    return save.place.below.empty() ? JoinBelow(save.folder, leaf) : leaf;
}

// A name nobody else is using now; O_EXCL settles any race.
std::string TemporaryName(const TState& save)
{
    static std::atomic<unsigned> counter{0};
    const auto ticks = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    char name[80];
    std::snprintf(name, sizeof name, ".vantrell-%ld-%u-%llx.tmp", static_cast<long>(::getpid()),
                  counter.fetch_add(1), ticks & 0xFFFFFFFFull);
    return InFolder(save, name);
}

int CreateTemporary(TState& save, mode_t mode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        save.temporary = TemporaryName(save);
        const int fd = ::openat(save.folderFd, save.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A file with no name yet, given one only once complete: a new output then costs one change of its folder (the
// link) where a named temporary costs two (create, rename), and a crash leaves no temporary behind. Linked through
// /proc, the one way open to an unprivileged process; without it, or where the file system has no unnamed files,
// -1 and the caller names its file at once. The mode is the one a named create gets, umask applied.
int CreateUnnamed(const TState& save, mode_t mode)
{
    static const bool canLink = ::access("/proc/self/fd", X_OK) == 0;
    if (!canLink)
        return -1;
    const char* folder = save.place.below.empty() ? save.folder.c_str() : ".";
    return ::openat(save.folderFd, folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

std::string LinkSource(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Gives an unnamed file the name `name` in the save's folder; fails with EEXIST where something holds it.
bool LinkUnnamed(int fd, const TState& save, const std::string& name)
{
    return ::linkat(AT_FDCWD, LinkSource(fd).c_str(), save.folderFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Closes a file just linked in under the save's name; a failed close takes the name away again.
void CloseLinked(int fd, const TState& save)
{
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlinkat(save.folderFd, save.name.c_str(), 0);
        FailWrite(save.path, error);
    }
}

// Gives an unnamed file a temporary name beside its output, for a rename over a file that holds the final one.
bool LinkTemporary(int fd, TState& save)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        save.temporary = TemporaryName(save);
        if (LinkUnnamed(fd, save, save.temporary))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// A file that replaces another keeps who may read it: the old permission bits and group, plus the owner's write
// bit that the Yes answer grants. Where the group cannot be given (the user is not in it), the group loses its
// bits rather than handing them to another group. A new file keeps the mode it was made with, and so does one
// given an exact mode (`exact`). True when `path` holds a file now.
bool TakeOverAccess(int fd, const TState& save)
{
    const std::optional<mode_t> exact = save.exactMode;
    struct stat old {};
    if (::fstatat(save.folderFd, save.name.c_str(), &old, 0) != 0 || !S_ISREG(old.st_mode))
        return false;
    mode_t mode = exact ? *exact : (old.st_mode & 0777) | S_IWUSR;
    struct stat fresh {};
    if (::fstat(fd, &fresh) == 0 && fresh.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
        mode &= ~static_cast<mode_t>(S_IRWXG);
    ::fchmod(fd, mode);
    return true;
}

// Once the new file has its name the save has happened; this only makes the rename itself durable.
void SyncFolder(TState& save)
{
    if (save.place.below.empty()) {
        const FileDescriptor folder(::open(save.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.Get() >= 0)
            ::fsync(folder.Get());
    } else if (OpenFolder(save)) {
        const TFolderOpen open{save};
        ::fsync(save.folderFd);
    }
}

// rename(2) itself where the names are paths.
int RenameInFolder(const TState& save, const std::string& from, const std::string& to)
{
    return save.folderFd == AT_FDCWD ? ::rename(from.c_str(), to.c_str())
                                     : ::renameat(save.folderFd, from.c_str(), save.folderFd, to.c_str());
}

} // namespace

TSaveFile::TSaveFile(std::string path, TNewFileMode mode) : TSaveFile(std::move(path), mode, TPathBelow{}) {}

TSaveFile::TSaveFile(std::string path, TNewFileMode mode, const TPathBelow& place)
    : state_(std::make_unique<TState>())
{
    state_->path = std::move(path);
    state_->folder = FolderOf(state_->path);
    state_->place = place;
    const std::size_t slash = place.below.rfind('/');
    state_->name = place.below.empty() ? state_->path
                   : slash == std::string::npos ? place.below
                                                : place.below.substr(slash + 1);
    if (!OpenFolder(*state_))
        return;
    const TFolderOpen open{*state_};
    const auto bits = static_cast<mode_t>(mode.bits & 0777);
    // Made with its mode, so a private page's bytes are never readable by others, not even before the link.
    state_->fd = CreateUnnamed(*state_, bits);
    if (state_->fd < 0)
        state_->fd = CreateTemporary(*state_, bits);
    if (state_->fd < 0) {
        state_->createError = errno != 0 ? errno : EEXIST;
        return;
    }
    if (mode.exact) {
        state_->exactMode = bits;
        ::fchmod(state_->fd, bits);  // the umask aside
    }
}

TSaveFile::~TSaveFile() { Abandon(); }

const std::string& TSaveFile::Path() const { return state_->path; }

bool TSaveFile::Failed() const { return state_->fd < 0 || state_->createError != 0 || state_->writeError != 0; }

void TSaveFile::Append(std::string_view data)
{
    if (state_->fd < 0 || state_->writeError != 0)
        return;
    if (!WriteAll(state_->fd, data)) {
        state_->writeError = errno != 0 ? errno : EIO;
        return;
    }
    // A big output starts on its way to the disk while the rest is made, so that the flush that ends the save
    // finds little left to write (measured: a sixth off a 64 MiB page and off 20 pages of 4 MiB; pieces of 1 to
    // 4 MiB did alike, 8 MiB pieces left the 4 MiB pages as slow as none). Pages of a few KiB never get here: a
    // write-back started per small file cost more than it saved.
    state_->size += data.size();
    if (state_->size - state_->writtenBack >= kWriteBackPiece) {
        ::sync_file_range(state_->fd, static_cast<off_t>(state_->writtenBack),
                          static_cast<off_t>(state_->size - state_->writtenBack), SYNC_FILE_RANGE_WRITE);
        state_->writtenBack = state_->size;
    }
}

void TSaveFile::Rewind()
{
    if (state_->fd < 0 || state_->writeError != 0)
        return;
    if (::ftruncate(state_->fd, 0) != 0 || ::lseek(state_->fd, 0, SEEK_SET) != 0)
        state_->writeError = errno != 0 ? errno : EIO;
    state_->size = 0;
    state_->writtenBack = 0;
}

void TSaveFile::Abandon()
{
    if (state_->fd < 0)
        return;
    ::close(std::exchange(state_->fd, -1));
    if (!state_->temporary.empty() && OpenFolder(*state_)) {
        const TFolderOpen open{*state_};
        ::unlinkat(state_->folderFd, state_->temporary.c_str(), 0);
    }
}

void detail::CommitSave(TSaveFile::TState& save, TNewFileFlush newFileFlush)
{
    if (save.createError == 0)
        OpenFolder(save);
    const TFolderOpen open{save};
    if (!save.refusal.empty())
        throw Exception(CannotCreateFile(save.path), save.refusal);
    if (save.createError != 0)
        FailCreate(save.path, save.createError);
    FileDescriptor file(std::exchange(save.fd, -1));
    if (file.Get() < 0)
        FailWrite(save.path, EBADF);
    if (save.temporary.empty()) {
        if (save.writeError != 0)
            FailWrite(save.path, save.writeError);
        // Flushed before it is named, as a named temporary is before its rename.
        if (newFileFlush == TNewFileFlush::Now && ::fsync(file.Get()) != 0)
            FailWrite(save.path, errno);
        if (LinkUnnamed(file.Get(), save, save.name)) {
            CloseLinked(file.Release(), save);
            return;
        }
        // Something holds the name (an output replaced on Yes, or one made meanwhile): the file is named beside
        // it and renamed over it below, flushed first as any replacement is.
        if (errno != EEXIST || !LinkTemporary(file.Get(), save))
            FailCreate(save.path, errno);
    }
    bool written = save.writeError == 0;
    int error = save.writeError;
    const bool replaces = written && TakeOverAccess(file.Get(), save);
    if (written && (replaces || newFileFlush == TNewFileFlush::Now)) {
        written = ::fsync(file.Get()) == 0;
        error = errno;
    }
    if (::close(file.Release()) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlinkat(save.folderFd, save.temporary.c_str(), 0);
        FailWrite(save.path, error);
    }
    if (RenameInFolder(save, save.temporary, save.name) != 0) {
        error = errno;
        ::unlinkat(save.folderFd, save.temporary.c_str(), 0);
        FailCreate(save.path, error);
    }
}

void TSaveFile::Commit()
{
    CommitSave(*state_, TNewFileFlush::Now);
    SyncFolder(*state_);
}

bool TSaveFile::LinkIfNew()
{
    TState& save = *state_;
    // A link on its way is refused before anyone is asked about what lies beyond it.
    if (save.createError == 0)
        OpenFolder(save);
    const TFolderOpen open{save};
    if (!save.refusal.empty())
        throw Exception(CannotCreateFile(save.path), save.refusal);
    // A named temporary, or a save with an error to report, takes the commit's full way.
    if (save.fd < 0 || save.createError != 0 || save.writeError != 0 || !save.temporary.empty())
        return false;
    if (!LinkUnnamed(save.fd, save, save.name))
        return false;
    CloseLinked(std::exchange(save.fd, -1), save);
    return true;
}

void RefuseLinkOnTheWay(const std::string& path, const TPathBelow& place)
{
    TState save;
    save.path = path;
    save.place = place;
    OpenFolder(save);
    CloseFolder(save);
    if (!save.refusal.empty())
        throw Exception(CannotCreateFile(path), save.refusal);
}

void ReplaceWholeFile(const std::string& path, std::string_view data)
{
    TSaveFile save(path);
    save.Append(data);
    save.Commit();
}

} // namespace vantrell::fileio
