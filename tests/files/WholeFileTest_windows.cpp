// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "Failure.h"
#include "FileIO.h"
#include "TempDir.h"
#include "WideNames.h"

// Whole files on Windows ground: devices and pipes, share modes, file attributes and names outside any code page.
namespace vantrell {
namespace {

using namespace test;

std::wstring Wide(const std::string& utf8) { return wide::FromUtf8(utf8).value(); }

class THandle {
public:
    explicit THandle(HANDLE handle) : handle_(handle) {}
    ~THandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

THandle OpenHeld(const std::string& path, DWORD access, DWORD share)
{
    return THandle(::CreateFileW(Wide(path).c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr));
}

// NUL reads as an empty file and CON waits for typing: neither may pass for a file. A pipe with a server
// behind it opens like a file and would wait for its writer.
TEST(ReadWholeFile, FailsAtOnceOnDevicesAndPipes)
{
    const std::string pipe = "\\\\.\\pipe\\vantrell-test-" + std::to_string(::GetCurrentProcessId());
    const THandle server(::CreateNamedPipeW(Wide(pipe).c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096,
                                            0, nullptr));
    ASSERT_TRUE(server.Valid());
    for (const std::string& path : std::vector<std::string>{"NUL", "nul", "CON", "C:\\NUL", pipe})
        EXPECT_EQ(FailureOf([&] { fileio::ReadWholeFile(path); }), "Cannot open file " + path);
}

TEST(ReadWholeFile, SharesReadingOnlyAndFailsWhileAnotherHolderWrites)
{
    TTempDir dir;
    const std::string path = dir / "page.htm";
    WriteBytes(path, "a\nb");
    {
        const THandle reader = OpenHeld(path, GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(reader.Valid());
        EXPECT_EQ(fileio::ReadWholeFile(path), "a\nb");
    }
    {
        const THandle writer = OpenHeld(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(writer.Valid());
        EXPECT_EQ(FailureOf([&] { fileio::ReadWholeFile(path); }), "Cannot open file " + path);
    }
    EXPECT_EQ(fileio::ReadWholeFile(path), "a\nb");
}

// A Yes to the overwrite question replaces such a file; the new one carries none of its attributes.
TEST(ReplaceWholeFile, ReplacesReadOnlyHiddenAndSystemFilesWithPlainOnes)
{
    TTempDir dir;
    for (const DWORD attributes : {DWORD{FILE_ATTRIBUTE_READONLY}, DWORD{FILE_ATTRIBUTE_HIDDEN},
                                   DWORD{FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY}}) {
        const std::string target = dir / "out.htm";
        WriteBytes(target, "old\r\n");
        ASSERT_TRUE(::SetFileAttributesW(Wide(target).c_str(), attributes));

        fileio::ReplaceWholeFile(target, "new\r\n");

        EXPECT_EQ(ReadBytes(target), "new\r\n") << attributes;
        EXPECT_EQ(::GetFileAttributesW(Wide(target).c_str()) &
                      (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
                  0u)
            << attributes;
        EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"out.htm"});
    }
}

TEST(ReplaceWholeFile, TargetHeldWithoutSharingFailsAndKeepsTheOldFileAndItsAttributes)
{
    TTempDir dir;
    const std::string target = dir / "out.htm";
    WriteBytes(target, "old\r\n");
    ASSERT_TRUE(::SetFileAttributesW(Wide(target).c_str(), FILE_ATTRIBUTE_READONLY));
    {
        const THandle holder = OpenHeld(target, GENERIC_READ, 0);
        ASSERT_TRUE(holder.Valid());
        EXPECT_EQ(FailureOf([&] { fileio::ReplaceWholeFile(target, "new\r\n"); }), "Cannot create file " + target);
    }
    EXPECT_EQ(ReadBytes(target), "old\r\n");
    EXPECT_EQ(::GetFileAttributesW(Wide(target).c_str()) & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY});
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"out.htm"});
    ::SetFileAttributesW(Wide(target).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Names are UTF-8 inside and UTF-16 at the system: characters of no ANSI code page work like any other.
TEST(WholeFile, NamesOutsideTheCodePageRoundTrip)
{
    TTempDir dir;
    for (const std::string leaf : {"网页代码.htm", "한국어 페이지.htm", "emoji \xF0\x9F\x98\x80.htm", "\xE4\xB9\x97.htm"}) {
        const std::string path = dir.Path() + "\\" + leaf;
        fileio::ReplaceWholeFile(path, "x + y\r\n");
        EXPECT_NE(::GetFileAttributesW(Wide(path).c_str()), INVALID_FILE_ATTRIBUTES) << leaf;
        EXPECT_EQ(fileio::ReadWholeFile(path), "x + y\r\n") << leaf;
    }
}

TEST(WholeFile, BytesThatAreNoUtf8NameFailWithTheirMessages)
{
    TTempDir dir;
    const std::string path = dir.Path() + "\\\xC4\xE3.htm";  // GB2312 bytes, not UTF-8
    EXPECT_EQ(FailureOf([&] { fileio::ReadWholeFile(path); }), "Cannot open file " + path);
    EXPECT_EQ(FailureOf([&] { fileio::ReplaceWholeFile(path, "x\r\n"); }), "Cannot create file " + path);
    EXPECT_TRUE(Names(dir.Path()).empty());
}

} // namespace
} // namespace vantrell
