// SPDX-License-Identifier: MIT
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "FileHandle_windows.h"
#include "WideNames.h"

namespace vantrell::fileio {

// The system opens no folder for the paths below it here.
struct TFolderRoot {};

std::shared_ptr<TFolderRoot> NewFolderRoot() { return std::make_shared<TFolderRoot>(); }

namespace detail {

// Folder "C:\out" and below "a/b" give "C:\out\a\b"; an empty folder adds no separator, so the
// result stays relative.
std::string JoinBelow(const std::string& folder, std::string_view below)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    for (const char c : below)
        path += c == '/' ? '\\' : c;
    return path;
}

// Tests each longer prefix of the path below, outermost first, and returns the first that is a
// reparse point. For "a/b/c" that is a, then a\b, and a\b\c only when `last` is set. An empty path
// below without `last` finds nothing.
std::optional<std::string> LinkBelow(const TPathBelow& place, bool last)
{
    for (std::size_t slash = place.below.find('/');; slash = place.below.find('/', slash + 1)) {
        const bool atLast = slash == std::string::npos;
        if (atLast && !last)
            return std::nullopt;
        const std::string path = JoinBelow(place.folder, std::string_view(place.below).substr(0, slash));
        const std::optional<std::wstring> name = wide::SystemPath(path);
        // A prefix that does not exist or cannot be converted counts as no link, and the walk goes
        // on.
        const DWORD attributes = name ? ::GetFileAttributesW(name->c_str()) : INVALID_FILE_ATTRIBUTES;
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            return path;
        if (atLast)
            return std::nullopt;
    }
}

} // namespace detail
} // namespace vantrell::fileio
