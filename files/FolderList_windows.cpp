// SPDX-License-Identifier: MIT
#include "FolderList.h"

#include <windows.h>

#include <optional>
#include <system_error>

#include "Exception.h"
#include "FileMessages.h"
#include "WideNames.h"

// On the wide API itself, with every name in the system's long form: a site tree may pass 260 characters deep
// down, where the C runtime's folder calls stop.
namespace vantrell {
namespace {

std::string Utf8Of(std::wstring_view name) { return wide::ToUtf8(name).value_or(std::string()); }

std::string ReasonOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return std::make_error_code(std::errc::no_such_file_or_directory).message();
    case ERROR_ACCESS_DENIED:
        return std::make_error_code(std::errc::permission_denied).message();
    case ERROR_DIRECTORY:
        return std::make_error_code(std::errc::not_a_directory).message();
    default:
        return std::system_category().message(static_cast<int>(error));
    }
}

TEntryKind KindOfAttributes(DWORD attributes)
{
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return TEntryKind::Folder;
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return TEntryKind::Other;
    return TEntryKind::File;
}

std::uint64_t SizeOf(DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; }

// What a name leads to: a link or junction is opened through to what it names.
TEntryKind FollowedKind(const std::wstring& name, std::uint64_t* size)
{
    const HANDLE file = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return TEntryKind::Absent;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    if (!known)
        return TEntryKind::Other;
    const TEntryKind kind = KindOfAttributes(info.dwFileAttributes);
    if (size != nullptr && kind == TEntryKind::File)
        *size = SizeOf(info.nFileSizeHigh, info.nFileSizeLow);
    return kind;
}

} // namespace

std::vector<TFolderEntry> ListFolder(const std::string& path, bool /*sizes: the listing tells them anyway*/)
{
    const std::optional<std::wstring> folder = wide::SystemPath(path);
    if (!folder)
        throw Exception(CannotOpenFolder(path), "Not a valid UTF-8 name");
    std::wstring pattern = *folder;
    if (!pattern.empty() && pattern.back() != L'\\')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                             nullptr, FIND_FIRST_EX_LARGE_FETCH);
    std::vector<TFolderEntry> entries;
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A drive's root lists no "." or "..": when it is empty, there is nothing at all.
        if (error == ERROR_FILE_NOT_FOUND)
            return entries;
        throw Exception(CannotOpenFolder(path), ReasonOf(error));
    }
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        TEntryKind kind = KindOfAttributes(found.dwFileAttributes);
        std::uint64_t size = SizeOf(found.nFileSizeHigh, found.nFileSizeLow);
        // A link's own entry tells nothing of what it names; it is taken as what it names, as it always was here.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            std::wstring full = pattern;
            full.replace(full.size() - 1, 1, name);
            size = 0;
            kind = FollowedKind(full, &size);
            if (kind == TEntryKind::Absent)
                continue;  // gone since it was listed, or dangling
        }
        entries.push_back({Utf8Of(name), kind, kind == TEntryKind::File ? size : 0});
    } while (::FindNextFileW(search, &found));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    if (error != ERROR_NO_MORE_FILES)
        throw Exception(CannotOpenFolder(path), ReasonOf(error));
    return entries;
}

TEntryKind EntryKindOf(const std::string& path)
{
    const std::optional<std::wstring> name = wide::SystemPath(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!name || !::GetFileAttributesExW(name->c_str(), GetFileExInfoStandard, &data))
        return TEntryKind::Absent;
    return KindOfAttributes(data.dwFileAttributes);
}

TEntryKind TargetKindOf(const std::string& path, std::uint64_t* size)
{
    const std::optional<std::wstring> name = wide::SystemPath(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!name || !::GetFileAttributesExW(name->c_str(), GetFileExInfoStandard, &data))
        return TEntryKind::Absent;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return FollowedKind(*name, size);
    const TEntryKind kind = KindOfAttributes(data.dwFileAttributes);
    if (size != nullptr && kind == TEntryKind::File)
        *size = SizeOf(data.nFileSizeHigh, data.nFileSizeLow);
    return kind;
}

// Absolute, with "." and ".." gone, as the system reads the name; links are not looked into (on this system a
// walk takes each link as what it names).
std::string ResolvedPath(const std::string& path)
{
    const std::optional<std::wstring> name = wide::SystemPath(path);
    if (!name || name->empty())
        return {};
    std::wstring resolved = wide::WithoutLongPrefix(*name);
    // "C:\\site\\" is the folder "C:\\site"; a drive's root keeps its separator.
    while (resolved.size() > 3 && resolved.back() == L'\\')
        resolved.pop_back();
    return Utf8Of(resolved);
}

} // namespace vantrell
