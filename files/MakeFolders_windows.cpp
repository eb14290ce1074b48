// SPDX-License-Identifier: MIT
#include <windows.h>

#include <optional>
#include <string>
#include <system_error>

#include "Exception.h"
#include "FileHandle_windows.h"
#include "FileIO.h"
#include "FileMessages.h"
#include "WideNames.h"

namespace vantrell::fileio {
namespace {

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

} // namespace

void MakeFolders(const std::string& path)
{
    const std::optional<std::wstring> name = wide::SystemPath(path);
    if (!name)
        throw Exception(CannotCreateFolder(path), std::make_error_code(std::errc::invalid_argument).message());
    if (const std::error_code error = MakeFolderChain(*name))
        throw Exception(CannotCreateFolder(path), error.message());
}

void MakeFolders(const std::string& path, const TPathBelow& place)
{
    if (place.below.empty())
        return MakeFolders(path);
    MakeFolders(place.folder);
    for (std::size_t slash = place.below.find('/');; slash = place.below.find('/', slash + 1)) {
        const TPathBelow part{place.folder, place.below.substr(0, slash)};
        if (const std::optional<std::string> link = detail::LinkBelow(part, true))
            throw Exception(CannotCreateFolder(path), LinkNeverWrittenThrough(*link));
        MakeFolders(detail::JoinBelow(part.folder, part.below));
        if (slash == std::string::npos)
            return;
    }
}

} // namespace vantrell::fileio
