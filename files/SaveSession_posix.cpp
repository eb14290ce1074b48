// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "Exception.h"
#include "FileDescriptor_posix.h"
#include "FileIO.h"
#include "FileMessages.h"
#include "SaveFile_posix.h"

// The saves of a run: flushed in the background while it goes on, and once, per file system, at its end.
namespace vantrell::fileio {

using detail::FailWrite;
using detail::ReasonOf;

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

void TSaveSession::Commit(TSaveFile& file)
{
    detail::CommitSave(*file.state_, detail::TNewFileFlush::Later);
    Track(file);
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
