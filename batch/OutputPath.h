// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Where a run's outputs go: a file's name cut from its item, and the output path composed from it and the folder,
// by each platform's rules; and the first two inputs that would share an output.
namespace vantrell {

// How a platform names files: the separator put between folder and name, and how the name is cut from an item.
// Windows: names in the double-byte ANSI code page, as the window's lists hold them. WindowsUtf8: the same rule
// for names held as UTF-8, which is how the Windows build holds them (see files/WideNames.h).
enum class TPathRules { Posix, Windows, WindowsUtf8 };

#ifdef _WIN32
inline constexpr TPathRules NativePathRules = TPathRules::WindowsUtf8;
#else
inline constexpr TPathRules NativePathRules = TPathRules::Posix;
#endif

std::string FileNameOf(std::string_view item, TPathRules rules);
// A folder a path is composed on, with the platform's one separator: for names held as UTF-8 on Windows each "/"
// becomes a backslash, which the system takes alike, so that no composed path mixes the two; otherwise unchanged
// (under the GBK rules "/" is no separator).
std::string NativeSeparators(std::string_view folder, TPathRules rules);
std::string ComposeOutputPath(std::string_view folder, std::string_view item, TPathRules rules);

// The first two items that would be written to one output path, or nothing. In the window the second simply
// meets the overwrite question; the companion refuses such a run before it writes anything.
struct TOutputClash {
    int first = 0;
    int second = 0;
    std::string outputPath;
};
std::optional<TOutputClash> FindOutputClash(std::string_view folder, const std::vector<std::string>& items,
                                            TPathRules rules);

struct TJob;  // a walk's file (SiteWalk.h)

// A walked folder's file at `relativePath` ("sub/index.html") under `folder`.
std::string ComposeTreeOutputPath(std::string_view folder, std::string_view relativePath, TPathRules rules);

// The first two jobs with one output path (letters in one case where the system ignores case), or nothing.
std::optional<std::pair<std::size_t, std::size_t>> FindJobClash(const std::vector<TJob>& jobs, TPathRules rules);

} // namespace vantrell
