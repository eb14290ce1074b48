// SPDX-License-Identifier: MIT
#include "FileHandle_windows.h"

#include <algorithm>

#include "Exception.h"
#include "FileMessages.h"

namespace vantrell::fileio::detail {

[[noreturn]] void FailOpen(const std::string& path) { throw Exception(CannotOpenFile(path)); }
[[noreturn]] void FailCreate(const std::string& path) { throw Exception(CannotCreateFile(path)); }
[[noreturn]] void FailWrite(const std::string& path) { throw Exception(CannotWriteFile(path)); }

bool WriteAll(HANDLE file, std::string_view data)
{
    while (!data.empty()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size(), kWriteChunk));
        DWORD put = 0;
        if (!::WriteFile(file, data.data(), want, &put, nullptr) || put == 0)
            return false;
        data.remove_prefix(put);
    }
    return true;
}

std::optional<std::size_t> ReadFullyAt(HANDLE file, std::uint64_t offset, char* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED at{};
        const std::uint64_t where = offset + done;
        at.Offset = static_cast<DWORD>(where & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(where >> 32);
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, kReadChunk));
        if (!::ReadFile(file, buffer + done, want, &got, &at)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            return std::nullopt;
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace vantrell::fileio::detail
