// SPDX-License-Identifier: MIT
#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "Exception.h"
#include "FileHandle_windows.h"
#include "FileIO.h"
#include "FileMessages.h"

// The scratch file: room beyond memory, deleted once closed.
namespace vantrell::fileio {

using detail::FailCreate;
using detail::FileHandle;
using detail::kWriteChunk;
using detail::ReadFullyAt;

// Keeps overflow data in a temporary file that Windows deletes when its handle closes. The
// constructor reserves a name and opens the file, Append writes at the tracked `size`, and ReadAt
// reads from any offset, so reads and appends can alternate.
struct TScratchFile::TState {
    FileHandle file{INVALID_HANDLE_VALUE};
    std::uint64_t size = 0;
};

TScratchFile::TScratchFile() : state_(std::make_unique<TState>())
{
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    // A length above MAX_PATH means the folder did not fit. GetTempFileNameW with 0 also creates
    // an empty file to reserve the name.
    if (length == 0 || length > MAX_PATH || ::GetTempFileNameW(folder, L"vtl", 0, name) == 0)
        FailCreate("temporary file");
    // CREATE_ALWAYS, because the reserved file already exists.
    state_->file.Reset(::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    // Delete-on-close never took effect here, so the reserved file is removed by name.
    if (!state_->file.Valid()) {
        ::DeleteFileW(name);
        FailCreate("temporary file");
    }
}

TScratchFile::~TScratchFile() = default;

void TScratchFile::Append(std::string_view data)
{
    // By position, as reads by position move the handle's own.
    while (!data.empty()) {
        OVERLAPPED at{};
        // The 64-bit position goes in two halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
        at.Offset = static_cast<DWORD>(state_->size & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(state_->size >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size(), kWriteChunk));
        DWORD put = 0;
        // Zero bytes written counts as failure, or the loop would never end.
        if (!::WriteFile(state_->file.Get(), data.data(), want, &put, &at) || put == 0)
            throw Exception(CannotWriteTemporaryFile());
        data.remove_prefix(put);
        state_->size += put;
    }
}

std::size_t TScratchFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size)
{
    const std::optional<std::size_t> got = ReadFullyAt(state_->file.Get(), offset, buffer, size);
    if (!got)
        throw Exception("Stream read error");
    return *got;
}

} // namespace vantrell::fileio
