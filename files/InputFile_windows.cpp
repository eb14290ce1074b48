// SPDX-License-Identifier: MIT
#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "Exception.h"
#include "FileHandle_windows.h"
#include "FileIO.h"
#include "FileMessages.h"
#include "LargeBuffer.h"
#include "WideNames.h"

// The input file: read whole, or by position in pieces.
namespace vantrell::fileio {

using detail::FailOpen;
using detail::FileHandle;
using detail::kReadChunk;
using detail::ReadFullyAt;

namespace {

// Disk files only: a device (NUL, CON, a serial port) or a pipe may never end or may wait for a writer.
bool IsRegularFile(HANDLE file)
{
    if (::GetFileType(file) != FILE_TYPE_DISK)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(file, &info) != 0 && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Throws "Cannot open file %s" for anything but a regular file that can be read.
// `opened`, where given, is what is opened in its place.
FileHandle OpenRegularFile(const std::string& path, const std::string* opened = nullptr)
{
    const std::optional<std::wstring> name = wide::SystemPath(opened != nullptr ? *opened : path);
    if (!name)
        FailOpen(path);
    // Others may read meanwhile, not write; a file someone holds open for writing fails here.
    FileHandle file(::CreateFileW(name->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.Valid() || !IsRegularFile(file.Get()))
        FailOpen(path);
    return file;
}

} // namespace

std::string ReadWholeFile(const std::string& path)
{
    FileHandle file = OpenRegularFile(path);

    // The size is a hint only; the bytes come through a buffer that stays in the cache (see the POSIX side).
    LARGE_INTEGER size{};
    const auto expected = ::GetFileSizeEx(file.Get(), &size) ? static_cast<std::size_t>(size.QuadPart) : 0;
    std::string data;
    ReserveLarge(data, expected + 1);
    const DWORD chunkSize = static_cast<DWORD>(std::clamp<std::size_t>(expected + 1, 4096, kReadChunk));
    const std::unique_ptr<char[]> chunk(new char[chunkSize]);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), chunk.get(), chunkSize, &got, nullptr))
            FailOpen(path);
        if (got == 0)
            break;
        data.append(chunk.get(), got);
    }
    return data;
}

struct TInputFile::TState {
    std::string path;
    FileHandle file;
};

TInputFile::TInputFile(const std::string& path) : state_(new TState{path, OpenRegularFile(path)}) {}

TInputFile::TInputFile(const std::string& path, const TPathBelow& place)
{
    if (const std::optional<std::string> link = detail::LinkBelow(place, true))
        throw Exception(CannotOpenFile(path), LinkSinceFolderRead(*link));
    // The file itself, where a link the walk took names it.
    const std::string file = place.below.empty() ? path : detail::JoinBelow(place.folder, place.below);
    state_.reset(new TState{path, OpenRegularFile(path, &file)});
}

TInputFile::~TInputFile() = default;

std::size_t TInputFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size)
{
    const std::optional<std::size_t> got = ReadFullyAt(state_->file.Get(), offset, buffer, size);
    if (!got)
        FailOpen(state_->path);
    return *got;
}

unsigned TInputFile::PermissionBits() const { return 0666; }

std::optional<std::uint64_t> TInputFile::Size()
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(state_->file.Get(), &size))
        return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

} // namespace vantrell::fileio
