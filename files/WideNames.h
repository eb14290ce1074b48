// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

// On Windows the program holds every file name as UTF-8 bytes and hands it to the system's wide (UTF-16) API,
// so a name works whatever the system's ANSI code page is. Built for Windows only.
namespace vantrell::wide {

// Empty optional for bytes that are not valid UTF-8 (or UTF-16): such a name cannot be passed on unchanged.
std::optional<std::wstring> FromUtf8(std::string_view utf8);
std::optional<std::string> ToUtf8(std::wstring_view utf16);

// The form of a name to hand the wide API: made absolute as the system would (the current folder, the drive's
// own current folder for "C:name", "." and "..", slashes), then written \\?\C:\... or \\?\UNC\server\share\...
// so that no 260-character limit applies. Names of devices ("NUL", \\.\pipe\...) and names already in that form
// pass as they are. Empty optional for bytes that are not UTF-8.
std::optional<std::wstring> SystemPath(std::string_view utf8);
// The other way, for a name the user will read: C:\... and \\server\share\... again.
std::wstring WithoutLongPrefix(std::wstring_view name);

} // namespace vantrell::wide
