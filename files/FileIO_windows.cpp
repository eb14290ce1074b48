// SPDX-License-Identifier: MIT
#include "FileIO.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "Exception.h"
#include "FileMessages.h"
#include "LargeBuffer.h"
#include "WideNames.h"

namespace vantrell::fileio {
namespace {

constexpr DWORD kReadChunk = DWORD{256} << 10;
constexpr DWORD kWriteChunk = DWORD{1} << 30;
// Attributes that make a plain replace fail; the overwrite question has been answered Yes by the time a save
// meets them, and the new file carries none of them.
constexpr DWORD kGuardingAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

[[noreturn]] void FailOpen(const std::string& path) { throw Exception(CannotOpenFile(path)); }
[[noreturn]] void FailCreate(const std::string& path) { throw Exception(CannotCreateFile(path)); }
[[noreturn]] void FailWrite(const std::string& path) { throw Exception(CannotWriteFile(path)); }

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

// Disk files only: a device (NUL, CON, a serial port) or a pipe may never end or may wait for a writer.
bool IsRegularFile(HANDLE file)
{
    if (::GetFileType(file) != FILE_TYPE_DISK)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(file, &info) != 0 && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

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

// The part of `target` up to and including its last separator: "C:\out\", "C:", or nothing for a bare name.
std::wstring FolderPrefix(const std::wstring& target)
{
    const std::size_t last = target.find_last_of(L"\\/:");
    return last == std::wstring::npos ? std::wstring() : target.substr(0, last + 1);
}

// A name nobody else is using now; CREATE_NEW settles any race. Opened with no sharing, like the save itself.
HANDLE CreateTemporary(const std::wstring& prefix, std::wstring& name)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t leaf[80];
        std::swprintf(leaf, 80, L".vantrell-%lu-%u-%llx.tmp", static_cast<unsigned long>(::GetCurrentProcessId()),
                      counter.fetch_add(1), static_cast<unsigned long long>(::GetTickCount64()));
        name = prefix + leaf;
        const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

// Moves the finished file over the target. Attributes that would make the move fail are taken off the target
// first and put back if it fails anyway, so a failed save leaves the old file exactly as it was.
bool MoveOver(const std::wstring& from, const std::wstring& target)
{
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool guarded = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                         (attributes & kGuardingAttributes) != 0;
    if (guarded)
        ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    if (::MoveFileExW(from.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (guarded)
        ::SetFileAttributesW(target.c_str(), attributes);
    return false;
}

// The reasons a POSIX system gives, as the companion prints them there too.
std::error_code ReasonOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return std::make_error_code(std::errc::permission_denied);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
        return std::make_error_code(std::errc::invalid_argument);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_WRITE_PROTECT:
        return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_FILENAME_EXCED_RANGE:
        return std::make_error_code(std::errc::filename_too_long);
    default:
        return {static_cast<int>(error), std::system_category()};
    }
}

// Each folder of `name` (the system's long form) from the top down, as "mkdir -p" does: one that exists already
// is passed over, a file in the way is "Not a directory".
std::error_code MakeFolderChain(std::wstring name)
{
    while (name.size() > 1 && name.back() == L'\\')
        name.pop_back();
    // Folders begin after the root: \\?\C:\ or \\?\UNC\server\share\.
    std::size_t start = 0;
    if (name.starts_with(L"\\\\?\\UNC\\")) {
        const std::size_t server = name.find(L'\\', 8);
        start = server == std::wstring::npos ? std::wstring::npos : name.find(L'\\', server + 1);
    } else if (name.starts_with(L"\\\\?\\")) {
        start = name.find(L'\\', 4);
    } else {
        return std::make_error_code(std::errc::invalid_argument);  // a device: no folder can be made there
    }
    if (start == std::wstring::npos)
        return {};  // the root alone
    for (std::size_t end = start + 1; end <= name.size(); ++end) {
        if (end < name.size() && name[end] != L'\\')
            continue;
        const std::wstring folder = name.substr(0, end);
        if (::CreateDirectoryW(folder.c_str(), nullptr))
            continue;
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return ReasonOf(error);
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return std::make_error_code(std::errc::not_a_directory);
    }
    return {};
}

// Throws "Cannot open file %s" for anything but a regular file that can be read.
FileHandle OpenRegularFile(const std::string& path)
{
    const std::optional<std::wstring> name = wide::SystemPath(path);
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

namespace {

// `size` bytes from `offset`, by position, as reads by position move the handle's own; fewer only at the end of
// the file, nothing when a read fails.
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

} // namespace

struct TInputFile::TState {
    std::string path;
    FileHandle file;
};

TInputFile::TInputFile(const std::string& path) : state_(new TState{path, OpenRegularFile(path)}) {}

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

struct TScratchFile::TState {
    FileHandle file{INVALID_HANDLE_VALUE};
    std::uint64_t size = 0;
};

TScratchFile::TScratchFile() : state_(std::make_unique<TState>())
{
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH || ::GetTempFileNameW(folder, L"vtl", 0, name) == 0)
        FailCreate("temporary file");
    state_->file.Reset(::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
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
        at.Offset = static_cast<DWORD>(state_->size & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(state_->size >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size(), kWriteChunk));
        DWORD put = 0;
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

struct TSaveFile::TState {
    std::string path;
    std::wstring target;
    std::wstring temporary;
    FileHandle file{INVALID_HANDLE_VALUE};
    bool createFailed = false;
    bool writeFailed = false;
};

TSaveFile::TSaveFile(std::string path, TNewFileMode) : state_(std::make_unique<TState>())
{
    state_->path = std::move(path);
    // In the long form, so that the temporary name beside it may pass 260 characters too.
    const std::optional<std::wstring> target = wide::SystemPath(state_->path);
    if (!target || target->empty()) {
        state_->createFailed = true;
        return;
    }
    state_->target = *target;
    state_->file.Reset(CreateTemporary(FolderPrefix(*target), state_->temporary));
    state_->createFailed = !state_->file.Valid();
}

TSaveFile::~TSaveFile() { Abandon(); }

const std::string& TSaveFile::Path() const { return state_->path; }

void TSaveFile::Append(std::string_view data)
{
    if (!state_->file.Valid() || state_->writeFailed)
        return;
    state_->writeFailed = !WriteAll(state_->file.Get(), data);
}

void TSaveFile::Abandon()
{
    if (!state_->file.Valid())
        return;
    state_->file.Close();
    ::DeleteFileW(state_->temporary.c_str());
}

void TSaveFile::Commit()
{
    TState& save = *state_;
    if (save.createFailed)
        FailCreate(save.path);
    if (!save.file.Valid())
        FailWrite(save.path);
    bool written = !save.writeFailed && ::FlushFileBuffers(save.file.Get());
    written = save.file.Close() && written;
    if (!written) {
        ::DeleteFileW(save.temporary.c_str());
        FailWrite(save.path);
    }
    if (!MoveOver(save.temporary, save.target)) {
        ::DeleteFileW(save.temporary.c_str());
        FailCreate(save.path);
    }
}

void ReplaceWholeFile(const std::string& path, std::string_view data)
{
    TSaveFile save(path);
    save.Append(data);
    save.Commit();
}

void MakeFolders(const std::string& path)
{
    const std::optional<std::wstring> name = wide::SystemPath(path);
    if (!name)
        throw Exception(CannotCreateFolder(path), std::make_error_code(std::errc::invalid_argument).message());
    if (const std::error_code error = MakeFolderChain(*name))
        throw Exception(CannotCreateFolder(path), error.message());
}

// Here every save is flushed as it is made; the run's one flush at the end has nothing left to do.
struct TSaveSession::TBackground {};

TSaveSession::TSaveSession() = default;
TSaveSession::~TSaveSession() = default;

void TSaveSession::Replace(const std::string& path, std::string_view data)
{
    ReplaceWholeFile(path, data);
}

void TSaveSession::Commit(TSaveFile& file)
{
    file.Commit();
}

// A save here always has a temporary name: the caller looks at the output's name, then commits.
bool TSaveSession::CommitIfNew(TSaveFile&)
{
    return false;
}

void TSaveSession::Flush() {}

} // namespace vantrell::fileio
