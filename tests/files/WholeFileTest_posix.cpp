// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include "Failure.h"
#include "FileIO.h"
#include "TempDir.h"
#include "TmpfsMount.h"

// Whole files on POSIX ground: sockets, FIFOs, devices, file modes and tmpfs mounts.
namespace vantrell {
namespace {

using namespace test;

TEST(ReadWholeFile, FailsOnDeviceAndSocket)
{
    TTempDir dir;
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir / "sock";
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    // /dev/zero never ends: read as a file it would eat all memory.
    for (const std::string& path : {socketPath, std::string("/dev/zero")})
        EXPECT_EQ(FailureOf([&] { fileio::ReadWholeFile(path); }), "Cannot open file " + path);
    ::close(sock);
}

// Opened the plain way, a FIFO without a writer blocks the reader for good.
// Files of /proc tell a length of 0 yet hold bytes: a read that comes short of what it asked is not taken for the end
// unless it stops at the length the file told.
TEST(InputFile, SystemFileThatTellsNoLengthIsReadWhole)
{
    std::ifstream stream("/proc/version", std::ios::binary);
    const std::string expected{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(expected.empty());
    fileio::TInputFile file("/proc/version");
    std::string got(64 << 10, '\0');
    got.resize(file.ReadAt(0, got.data(), got.size()));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(file.ReadAt(got.size(), got.data(), 16), 0u);
}

TEST(ReadWholeFile, FailsAtOnceOnFifo)
{
    TTempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    auto failure = std::async(std::launch::async, [&] { return FailureOf([&] { fileio::ReadWholeFile(fifo); }); });
    if (failure.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // Let the stuck reader go, so the test can end and report.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ::close(writer);
        ADD_FAILURE() << "ReadWholeFile blocked on a FIFO";
    }
    EXPECT_EQ(failure.get(), "Cannot open file " + fifo);
}

// A replaced file keeps who may read it; the owner's write bit comes with the Yes that replaced it.
TEST(ReplaceWholeFile, ReplacedFileKeepsItsModePlusTheOwnersWrite)
{
    TTempDir dir;
    const std::string target = dir / "out.htm";
    WriteBytes(target, "old\r\n");
    ASSERT_EQ(::chmod(target.c_str(), 0400), 0);

    const mode_t previous = ::umask(022);
    fileio::ReplaceWholeFile(target, "new\r\n");
    ::umask(previous);

    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadBytes(target), "new\r\n");
}

// Emptying the target first, the way a plain create does, would lose the old file when the disk fills.
TEST(ReplaceWholeFile, FullDiskLeavesOldFileAsItWasAndNoTemporaryFile)
{
    TTempDir dir;
    std::string whyNot;
    const auto mount = TTmpfsMount::Mount(dir.Path(), "size=64k", false, whyNot);
    if (!mount)
        GTEST_SKIP() << whyNot;
    const std::string target = dir / "page.htm";
    const std::string old = "old page\r\n";
    WriteBytes(target, old);

    EXPECT_EQ(FailureOf([&] { fileio::ReplaceWholeFile(target, std::string(1 << 20, 'n') + "\r\n"); }),
              "Cannot write file " + target);
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"page.htm"});

    // The space is given back: a save that fits still succeeds.
    fileio::ReplaceWholeFile(target, std::string(1000, 'n') + "\r\n");
    EXPECT_EQ(ReadBytes(target).size(), 1002u);
}

TEST(ReplaceWholeFile, ReadOnlyPlaceFailsToCreateAndLeavesOldFile)
{
    TTempDir dir;
    std::string whyNot;
    const auto mount = TTmpfsMount::Mount(dir.Path(), "size=64k", false, whyNot);
    if (!mount)
        GTEST_SKIP() << whyNot;
    const std::string target = dir / "page.htm";
    WriteBytes(target, "old\r\n");
    if (!mount->MakeReadOnly())
        GTEST_SKIP() << "cannot remount the tmpfs read-only";

    EXPECT_EQ(FailureOf([&] { fileio::ReplaceWholeFile(target, "new\r\n"); }), "Cannot create file " + target);
    EXPECT_EQ(ReadBytes(target), "old\r\n");
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"page.htm"});
}

} // namespace
} // namespace vantrell
