// SPDX-License-Identifier: MIT
#include <windows.h>

#include <atomic>
#include <cwchar>
#include <memory>
#include <optional>
#include <utility>

#include "Exception.h"
#include "FileHandle_windows.h"
#include "FileIO.h"
#include "FileMessages.h"
#include "WideNames.h"

// The safe save: a new file beside its output, moved over it only once complete and flushed.
namespace vantrell::fileio {

using detail::FailCreate;
using detail::FailWrite;
using detail::FileHandle;
using detail::WriteAll;

namespace {

// Attributes that make a plain replace fail; the overwrite question has been answered Yes by the time a save
// meets them, and the new file carries none of them.
constexpr DWORD kGuardingAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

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

} // namespace

struct TSaveFile::TState {
    std::string path;
    TPathBelow place;
    std::wstring target;
    std::wstring temporary;
    FileHandle file{INVALID_HANDLE_VALUE};
    bool createFailed = false;
    bool writeFailed = false;
};

bool TSaveFile::Failed() const { return state_->createFailed || state_->writeFailed || !state_->file.Valid(); }

TSaveFile::TSaveFile(std::string path, TNewFileMode mode) : TSaveFile(std::move(path), mode, TPathBelow{}) {}

TSaveFile::TSaveFile(std::string path, TNewFileMode, const TPathBelow& place) : state_(std::make_unique<TState>())
{
    state_->path = std::move(path);
    state_->place = place;
    if (detail::LinkBelow(place, false)) {
        state_->createFailed = true;
        return;
    }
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

void TSaveFile::Rewind()
{
    if (!state_->file.Valid() || state_->writeFailed)
        return;
    LARGE_INTEGER start{};
    state_->writeFailed = !::SetFilePointerEx(state_->file.Get(), start, nullptr, FILE_BEGIN) ||
                          !::SetEndOfFile(state_->file.Get());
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
    // Looked at again as the file takes its name: a folder on its way may have become a link meanwhile.
    if (const std::optional<std::string> link = detail::LinkBelow(save.place, false))
        throw Exception(CannotCreateFile(save.path), LinkNeverWrittenThrough(*link));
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

bool TSaveFile::LinkIfNew()
{
    if (const std::optional<std::string> link = detail::LinkBelow(state_->place, false))
        throw Exception(CannotCreateFile(state_->path), LinkNeverWrittenThrough(*link));
    return false;
}

void RefuseLinkOnTheWay(const std::string& path, const TPathBelow& place)
{
    if (const std::optional<std::string> link = detail::LinkBelow(place, false))
        throw Exception(CannotCreateFile(path), LinkNeverWrittenThrough(*link));
}

void ReplaceWholeFile(const std::string& path, std::string_view data)
{
    TSaveFile save(path);
    save.Append(data);
    save.Commit();
}

} // namespace vantrell::fileio
