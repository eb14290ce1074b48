// SPDX-License-Identifier: MIT
#include "FolderList.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "Exception.h"
#include "FileMessages.h"
#include "WideNames.h"

namespace vantrell {
namespace {

// Names are held as UTF-8 and reach the system as UTF-16 (cipher/WideNames.h).
std::optional<std::filesystem::path> WidePath(const std::string& path)
{
    const std::optional<std::wstring> name = wide::FromUtf8(path);
    if (!name)
        return std::nullopt;
    return std::filesystem::path(*name);
}

std::string Utf8Of(const std::filesystem::path& path) { return wide::ToUtf8(path.native()).value_or(std::string()); }

TEntryKind KindOfStatus(const std::filesystem::file_status& status)
{
    switch (status.type()) {
    case std::filesystem::file_type::not_found:
        return TEntryKind::Absent;
    case std::filesystem::file_type::regular:
        return TEntryKind::File;
    case std::filesystem::file_type::directory:
        return TEntryKind::Folder;
    case std::filesystem::file_type::symlink:
        return TEntryKind::Link;
    default:
        return TEntryKind::Other;
    }
}

} // namespace

std::vector<TFolderEntry> ListFolder(const std::string& path, bool /*sizes: the listing tells them anyway*/)
{
    const std::optional<std::filesystem::path> folder = WidePath(path);
    if (!folder)
        throw Exception(CannotOpenFolder(path), "Not a valid UTF-8 name");
    std::error_code error;
    std::vector<TFolderEntry> entries;
    for (std::filesystem::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        const TEntryKind kind = KindOfStatus(it->symlink_status(ignored));
        const std::uint64_t size = kind == TEntryKind::File ? it->file_size(ignored) : 0;
        entries.push_back({Utf8Of(it->path().filename()), kind, size});
    }
    if (error)
        throw Exception(CannotOpenFolder(path), error.message());
    return entries;
}

TEntryKind EntryKindOf(const std::string& path)
{
    const std::optional<std::filesystem::path> name = WidePath(path);
    std::error_code error;
    return name ? KindOfStatus(std::filesystem::symlink_status(*name, error)) : TEntryKind::Absent;
}

TEntryKind TargetKindOf(const std::string& path, std::uint64_t* size)
{
    const std::optional<std::filesystem::path> name = WidePath(path);
    if (!name)
        return TEntryKind::Absent;
    std::error_code error;
    const TEntryKind kind = KindOfStatus(std::filesystem::status(*name, error));
    if (size != nullptr && kind == TEntryKind::File)
        *size = std::filesystem::file_size(*name, error);
    return kind;
}

std::string ResolvedPath(const std::string& path)
{
    const std::optional<std::filesystem::path> name = WidePath(path);
    if (!name)
        return {};
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(*name, error), error);
    return error ? std::string() : Utf8Of(resolved);
}

} // namespace vantrell
