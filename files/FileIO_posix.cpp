// SPDX-License-Identifier: MIT
#include "FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "Exception.h"
#include "FileMessages.h"
#include "LargeBuffer.h"

namespace vantrell::fileio {
namespace {

constexpr std::size_t kReadChunk = std::size_t{256} << 10;
constexpr std::uint64_t kWriteBackPiece = std::uint64_t{2} << 20;

std::string ReasonOf(int error) { return std::generic_category().message(error); }

// Each takes the errno of the call that failed, read at once, before anything else can change it.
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

ssize_t ReadRetrying(int fd, char* buffer, std::size_t size)
{
    ssize_t got;
    do
        got = ::read(fd, buffer, size);
    while (got < 0 && errno == EINTR);
    return got;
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

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A name nobody else is using now; O_EXCL settles any race.
std::string TemporaryName(const std::string& folder)
{
    static std::atomic<unsigned> counter{0};
    const auto ticks = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    char name[80];
    std::snprintf(name, sizeof name, "/.vantrell-%ld-%u-%llx.tmp", static_cast<long>(::getpid()),
                  counter.fetch_add(1), ticks & 0xFFFFFFFFull);
    return folder + name;
}

int CreateTemporary(const std::string& folder, std::string& name, mode_t mode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(folder);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A file with no name yet, given one only once complete: a new output then costs one change of its folder (the
// link) where a named temporary costs two (create, rename), and a crash leaves no temporary behind. Linked through
// /proc, the one way open to an unprivileged process; without it, or where the file system has no unnamed files,
// -1 and the caller names its file at once. The mode is the one a named create gets, umask applied.
int CreateUnnamed(const std::string& folder, mode_t mode)
{
    static const bool canLink = ::access("/proc/self/fd", X_OK) == 0;
    if (!canLink)
        return -1;
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

std::string LinkSource(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Gives an unnamed file the name `path`; fails with EEXIST where something holds it.
bool LinkUnnamed(int fd, const std::string& path)
{
    return ::linkat(AT_FDCWD, LinkSource(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Closes a file just linked in as `path`; a failed close takes the name away again.
void CloseLinked(int fd, const std::string& path)
{
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(path.c_str());
        FailWrite(path, error);
    }
}

// Gives an unnamed file a temporary name beside its output, for a rename over a file that holds the final one.
bool LinkTemporary(int fd, const std::string& folder, std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(folder);
        if (LinkUnnamed(fd, name))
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
bool TakeOverAccess(int fd, const std::string& path, std::optional<mode_t> exact)
{
    struct stat old {};
    if (::stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
        return false;
    mode_t mode = exact ? *exact : (old.st_mode & 0777) | S_IWUSR;
    struct stat fresh {};
    if (::fstat(fd, &fresh) == 0 && fresh.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
        mode &= ~static_cast<mode_t>(S_IRWXG);
    ::fchmod(fd, mode);
    return true;
}

// Once the new file has its name the save has happened; this only makes the rename itself durable.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

enum class TNewFileFlush { Now, Later };

// Opens `path` for reading as ReadWholeFile does: a regular file only.
// Also gives the file's length when opened.
int OpenRegularFile(const std::string& path, std::uint64_t* length = nullptr, unsigned* bits = nullptr)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer before the type check below turns it away.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0)
        FailOpen(path, ReasonOf(errno));
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        FailOpen(path, ReasonOf(errno));
    if (!S_ISREG(info.st_mode))
        FailOpen(path, S_ISDIR(info.st_mode) ? ReasonOf(EISDIR) : std::string(NotRegularFileReason));
    if (length != nullptr)
        *length = static_cast<std::uint64_t>(info.st_size);
    if (bits != nullptr)
        *bits = static_cast<unsigned>(info.st_mode & 0777);
    return file.Release();
}

} // namespace

struct TSaveFile::TState {
    std::string path;
    std::string folder;
    std::string temporary; // empty while the file has no name
    std::optional<mode_t> exactMode;
    int fd = -1;
    std::uint64_t size = 0;
    std::uint64_t writtenBack = 0; // bytes up to here are on their way to the disk
    int createError = 0; // nonzero: the temporary file could not be made
    int writeError = 0;  // nonzero: a write failed; later ones are dropped
};

TSaveFile::TSaveFile(std::string path, TNewFileMode mode) : state_(std::make_unique<TState>())
{
    state_->path = std::move(path);
    state_->folder = FolderOf(state_->path);
    const auto bits = static_cast<mode_t>(mode.bits & 0777);
    // Made with its mode, so a private page's bytes are never readable by others, not even before the link.
    state_->fd = CreateUnnamed(state_->folder, bits);
    if (state_->fd < 0)
        state_->fd = CreateTemporary(state_->folder, state_->temporary, bits);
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

void TSaveFile::Abandon()
{
    if (state_->fd < 0)
        return;
    ::close(std::exchange(state_->fd, -1));
    if (!state_->temporary.empty())
        ::unlink(state_->temporary.c_str());
}

// Puts the file in place. A file that replaces another is always flushed before the rename: after a crash the
// path then names the old bytes or the complete new ones. A new file is flushed now or left for the caller to
// flush later.
static void CommitSave(TSaveFile::TState& save, TNewFileFlush newFileFlush)
{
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
        if (LinkUnnamed(file.Get(), save.path)) {
            CloseLinked(file.Release(), save.path);
            return;
        }
        // Something holds the name (an output replaced on Yes, or one made meanwhile): the file is named beside
        // it and renamed over it below, flushed first as any replacement is.
        if (errno != EEXIST || !LinkTemporary(file.Get(), save.folder, save.temporary))
            FailCreate(save.path, errno);
    }
    bool written = save.writeError == 0;
    int error = save.writeError;
    const bool replaces = written && TakeOverAccess(file.Get(), save.path, save.exactMode);
    if (written && (replaces || newFileFlush == TNewFileFlush::Now)) {
        written = ::fsync(file.Get()) == 0;
        error = errno;
    }
    if (::close(file.Release()) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(save.temporary.c_str());
        FailWrite(save.path, error);
    }
    if (::rename(save.temporary.c_str(), save.path.c_str()) != 0) {
        error = errno;
        ::unlink(save.temporary.c_str());
        FailCreate(save.path, error);
    }
}

void TSaveFile::Commit()
{
    CommitSave(*state_, TNewFileFlush::Now);
    SyncFolder(state_->folder);
}

namespace {

// `size` bytes from `offset`, fewer only at the end of the file; -1 with errno set when a read fails. A read that
// comes short right at `length`, the file's length as last seen, has found the end without one more call to say so;
// any other short read is followed up, as files of /proc, which tell no length, need.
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

} // namespace

struct TInputFile::TState {
    std::string path;
    FileDescriptor file;
    std::uint64_t length = 0;
    unsigned bits = 0666;
};

TInputFile::TInputFile(const std::string& path) : state_(new TState{path, FileDescriptor(-1)})
{
    state_->file = FileDescriptor(OpenRegularFile(path, &state_->length, &state_->bits));
}

unsigned TInputFile::PermissionBits() const { return state_->bits; }

TInputFile::~TInputFile() = default;

std::size_t TInputFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size)
{
    const ssize_t got = ReadFullyAt(state_->file.Get(), offset, buffer, size, state_->length);
    if (got < 0)
        FailOpen(state_->path, ReasonOf(errno));
    return static_cast<std::size_t>(got);
}

// As it was when opened: the file must not change while it is in hand.
std::optional<std::uint64_t> TInputFile::Size() { return state_->length; }

struct TScratchFile::TState {
    FileDescriptor file{-1};
    std::uint64_t size = 0;
    std::string folder;
};

TScratchFile::TScratchFile() : state_(std::make_unique<TState>())
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // File systems without unnamed files: a named one, unlinked at once.
        std::string name = folder + "/.vantrell-XXXXXX";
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
    state_->size += data.size();
}

std::size_t TScratchFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size)
{
    const ssize_t got = ReadFullyAt(state_->file.Get(), offset, buffer, size, state_->size);
    if (got < 0)
        throw Exception("Stream read error", ReasonOf(errno));
    return static_cast<std::size_t>(got);
}

std::string ReadWholeFile(const std::string& path)
{
    std::uint64_t length = 0;
    FileDescriptor file(OpenRegularFile(path, &length));

    // The size is a hint only: the file may grow or shrink while it is read. The bytes come through a buffer
    // small enough to stay in the cache: reading straight into the string would first have to fill it with
    // zeros, a second pass over memory as large as the file.
    const auto expected = static_cast<std::size_t>(length);
    std::string data;
    ReserveLarge(data, expected + 1);
    // A file that claims no size (as some system files do) may still hold bytes: never read one at a time.
    const std::size_t chunkSize = std::clamp<std::size_t>(expected + 1, 4096, kReadChunk);
    const std::unique_ptr<char[]> chunk(new char[chunkSize]);
    for (;;) {
        const ssize_t got = ReadRetrying(file.Get(), chunk.get(), chunkSize);
        if (got < 0)
            FailOpen(path, ReasonOf(errno));
        if (got == 0)
            break;
        data.append(chunk.get(), static_cast<std::size_t>(got));
    }
    return data;
}

void ReplaceWholeFile(const std::string& path, std::string_view data)
{
    TSaveFile save(path);
    save.Append(data);
    save.Commit();
}

void MakeFolders(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        throw Exception(CannotCreateFolder(path), error.message());
}

// The new files of a run go to the disk while the run makes more, so that its one flush at the end finds little
// left to write: a thread flushes each file system written to, again whenever enough more has been saved. Its
// own descriptors keep its flushes apart from the session's, whose flush alone reports an error: a write-back
// error is told once to each descriptor that asks.
struct TSaveSession::TBackground {
    // Saved bytes that start a flush. Measured beside no flush before the end: 20 pages of 4 MiB 0.13 s instead of
    // 0.18 s, 1,000 pages of 6-10 KB 0.086 s instead of 0.094 s; 1 and 2 MiB gained less on the small pages, and a
    // flush per page nothing.
    static constexpr std::uint64_t kFlushAfter = std::uint64_t{4} << 20;

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<int> fileSystems;
    bool due = false;
    bool stop = false;
    std::uint64_t unflushed = 0;
    std::thread thread;

    ~TBackground() { Stop(); }

    void AddFileSystem(const std::string& folder)
    {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        const std::lock_guard lock(mutex);
        fileSystems.push_back(fd);
    }

    void Saved(std::uint64_t bytes)
    {
        unflushed += bytes;
        if (unflushed < kFlushAfter)
            return;
        unflushed = 0;
        {
            const std::lock_guard lock(mutex);
            due = true;
        }
        if (!thread.joinable()) {
            try {
                thread = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                return; // no thread to spare: the flush at the end does it all
            }
        }
        wake.notify_one();
    }

    void Run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return due || stop; });
            if (stop)
                return;
            due = false;
            const std::vector<int> targets = fileSystems;
            lock.unlock();
            for (const int fd : targets)
                ::syncfs(fd);
            lock.lock();
        }
    }

    // Its thread ends after any flush it is in; Stop waits for that.
    void AskToStop()
    {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_one();
    }

    void Stop()
    {
        AskToStop();
        if (thread.joinable())
            thread.join();
        for (const int fd : fileSystems)
            ::close(fd);
        fileSystems.clear();
    }
};

TSaveSession::TSaveSession() : background_(std::make_unique<TBackground>()) {}

TSaveSession::~TSaveSession()
{
    background_.reset();
    for (const auto& [device, fileSystem] : fileSystems_)
        ::close(fileSystem.fd);
}

void TSaveSession::Replace(const std::string& path, std::string_view data)
{
    TSaveFile save(path);
    save.Append(data);
    Commit(save);
}

void TSaveSession::Commit(TSaveFile& file)
{
    CommitSave(*file.state_, TNewFileFlush::Later);
    Track(file);
}

bool TSaveFile::LinkIfNew()
{
    TState& save = *state_;
    // A named temporary, or a save with an error to report, takes the commit's full way.
    if (save.fd < 0 || save.createError != 0 || save.writeError != 0 || !save.temporary.empty() ||
        !LinkUnnamed(save.fd, save.path))
        return false;
    CloseLinked(std::exchange(save.fd, -1), save.path);
    return true;
}

bool TSaveSession::CommitIfNew(TSaveFile& file)
{
    // The link fails where anything holds the name, a dangling link or a folder too: one call instead of a look
    // at the name and then the link.
    if (!file.LinkIfNew())
        return false;
    Track(file);
    return true;
}

// Notes a file put in place: its bytes for the background flushes, its file system for the flush at the end.
void TSaveSession::Track(TSaveFile& file)
{
    background_->Saved(file.state_->size);
    const std::string& folder = file.state_->folder;
    if (folder == lastFolder_)
        return;
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        FailWrite(file.Path(), errno);
    lastFolder_ = folder;
    const auto device = static_cast<unsigned long long>(info.st_dev);
    if (fileSystems_.count(device) != 0)
        return;
    // Open now and kept open: syncfs reports the write-back errors seen since its descriptor was opened.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        FailWrite(file.Path(), errno);
    fileSystems_.emplace(device, TFileSystem{fd, folder});
    background_->AddFileSystem(folder);
}

void TSaveSession::Flush()
{
    // One flush of each file system written to: measured far cheaper than a flush per file for many small pages
    // (bench/SaveStrategies.cpp), and it also makes every rename of the run durable.
    lastFolder_.clear();
    // What it has started is on its way to the disk: the flush below waits for that and writes the rest, at the
    // same time as a background flush still running rather than after it.
    const std::unique_ptr<TBackground> finishing = std::exchange(background_, std::make_unique<TBackground>());
    finishing->AskToStop();
    for (auto it = fileSystems_.begin(); it != fileSystems_.end(); it = fileSystems_.erase(it)) {
        const int fd = it->second.fd;
        const bool flushed = ::syncfs(fd) == 0;
        const int error = errno;
        ::close(fd);
        if (!flushed) {
            const std::string folder = it->second.firstFolder;
            for (auto rest = std::next(it); rest != fileSystems_.end(); ++rest)
                ::close(rest->second.fd);
            fileSystems_.clear();
            // The system tells no file: the one folder known on that file system stands for them.
            throw Exception(CannotWriteSavedFiles(folder), ReasonOf(error));
        }
    }
}

} // namespace vantrell::fileio
