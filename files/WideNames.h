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

} // namespace vantrell::wide
