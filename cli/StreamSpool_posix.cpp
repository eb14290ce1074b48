// SPDX-License-Identifier: MIT
#include "StreamSpool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Exception.h"
#include "FileMessages.h"

namespace vantrell::cli {
namespace {

// An anonymous memory file: as roomy as a scratch file, but never in a folder on a disk ($TMPDIR need not be a
// memory file system), and gone with the process.
class TMemoryFile final : public TByteSource, public TByteSink {
public:
    explicit TMemoryFile(int fd) : fd_(fd) {}
    ~TMemoryFile() override { ::close(fd_); }
    TMemoryFile(const TMemoryFile&) = delete;
    TMemoryFile& operator=(const TMemoryFile&) = delete;

    void Append(std::string_view data) override
    {
        while (!data.empty()) {
            const ssize_t put = ::pwrite(fd_, data.data(), data.size(), static_cast<off_t>(size_));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                throw Exception(CannotWriteTemporaryFile(), std::strerror(put < 0 ? errno : ENOSPC));
            size_ += static_cast<std::uint64_t>(put);
            data.remove_prefix(static_cast<std::size_t>(put));
        }
    }
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override
    {
        std::size_t got = 0;
        while (got < size && offset + got < size_) {
            const ssize_t n = ::pread(fd_, buffer + got, size - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw Exception("Stream read error", std::strerror(errno));
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        return got;
    }

private:
    int fd_;
    std::uint64_t size_ = 0;
};

} // namespace

TStreamSpool MakeStreamSpool()
{
    const int fd = ::memfd_create("vantrell-stream", MFD_CLOEXEC);
    if (fd < 0)
        return MemoryStreamSpool();
    TStreamSpool spool;
    auto file = std::make_unique<TMemoryFile>(fd);
    spool.sink = file.get();
    spool.source = std::move(file);
    return spool;
}

} // namespace vantrell::cli
