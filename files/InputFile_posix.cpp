// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "FileDescriptor_posix.h"
#include "FileIO.h"
#include "FileMessages.h"
#include "LargeBuffer.h"

// The input file: read whole, or by position in pieces.
namespace vantrell::fileio {

using detail::FailOpen;
using detail::FileDescriptor;
using detail::ReadFullyAt;
using detail::ReasonOf;

namespace {

constexpr std::size_t kReadChunk = std::size_t{256} << 10;

ssize_t ReadRetrying(int fd, char* buffer, std::size_t size)
{
    ssize_t got;
    do
        got = ::read(fd, buffer, size);
    while (got < 0 && errno == EINTR);
    return got;
}

// O_NONBLOCK: opening a FIFO must not wait for a writer before the type check turns it away.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;

// `path` opened as `place` says: a link met below its folder fails the open before a byte is read.
int OpenPlaced(const std::string& path, const TPathBelow& place)
{
    if (place.below.empty())
        return ::open(path.c_str(), kOpenFlags);
    std::string link;
    const int fd = detail::OpenBelow(place, place.below, kOpenFlags, link);
    if (fd < 0 && !link.empty())
        FailOpen(path, LinkSinceFolderRead(detail::JoinBelow(place.folder, link)));
    return fd;
}

// Opens `path` for reading as ReadWholeFile does: a regular file only.
// Also gives the file's length when opened.
int OpenRegularFile(const std::string& path, const TPathBelow& place = {}, std::uint64_t* length = nullptr,
                    unsigned* bits = nullptr)
{
    FileDescriptor file(OpenPlaced(path, place));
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

struct TInputFile::TState {
    std::string path;
    FileDescriptor file;
    std::uint64_t length = 0;
    unsigned bits = 0666;
};

TInputFile::TInputFile(const std::string& path) : TInputFile(path, TPathBelow{}) {}

TInputFile::TInputFile(const std::string& path, const TPathBelow& place)
    : state_(new TState{path, FileDescriptor(-1)})
{
    state_->file = FileDescriptor(OpenRegularFile(path, place, &state_->length, &state_->bits));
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

std::string ReadWholeFile(const std::string& path)
{
    std::uint64_t length = 0;
    FileDescriptor file(OpenRegularFile(path, {}, &length));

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

} // namespace vantrell::fileio
