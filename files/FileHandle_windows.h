// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "FileIO.h"

// What the Windows files share: an owned handle, whole writes, reads by position, and the failures they raise.
namespace vantrell::fileio::detail {

inline constexpr DWORD kReadChunk = DWORD{256} << 10;
inline constexpr DWORD kWriteChunk = DWORD{1} << 30;

[[noreturn]] void FailOpen(const std::string& path);
[[noreturn]] void FailCreate(const std::string& path);
[[noreturn]] void FailWrite(const std::string& path);

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(FileHandle&& other) noexcept : handle_(other.Release()) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    void Reset(HANDLE handle)
    {
        Close();
        handle_ = handle;
    }
    HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
    bool Close()
    {
        return !Valid() || ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0;
    }

private:
    HANDLE handle_;
};

// `folder` and a path below it (parts joined by "/") as one Windows path.
std::string JoinBelow(const std::string& folder, std::string_view below);
// The first part of `place.below` that is a link (a symbolic link or a junction), the last part too where `last`,
// as one path; nothing where none is. The system has no call that opens a path through no link, so each part is
// looked at on its own.
std::optional<std::string> LinkBelow(const TPathBelow& place, bool last);

// All of `data`, or false.
bool WriteAll(HANDLE file, std::string_view data);

// `size` bytes from `offset`, by position, as reads by position move the handle's own; fewer only at the end of
// the file, nothing when a read fails.
std::optional<std::size_t> ReadFullyAt(HANDLE file, std::uint64_t offset, char* buffer, std::size_t size);

} // namespace vantrell::fileio::detail
