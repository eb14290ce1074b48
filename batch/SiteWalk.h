// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BatchRun.h"
#include "FileIO.h"
#include "OutputPath.h"

// The companion's inputs as a list of files to write: named files as they always were, and with recursion the
// folders walked into the same tree under the output folder.
namespace vantrell {

// Which files of a walked folder are pages (transformed); the others are copied unchanged.
struct TPageRules {
    std::vector<std::string> extensions{".htm", ".html", ".xhtml", ".shtml"};  // compared in any ASCII case
    std::vector<std::string> include;  // globs: a match is a page whatever its extension
    std::vector<std::string> exclude;  // globs: a match is never a page; wins over include
};

// "*" and "?" stop at "/", "**" does not, "[a-z]" and "[!a-z]" are classes; letters match in any ASCII case, as
// page endings do. A glob without "/" is matched against the file's name, one with "/" against its path relative
// to the walked folder.
bool MatchGlob(std::string_view glob, std::string_view relativePath);
// An exclude glob that names a folder takes in everything under it.
bool IsPagePath(std::string_view relativePath, const TPageRules& rules);
// Whether a skip glob matches the entry at `relativePath`.
bool IsSkippedPath(std::string_view relativePath, bool folder, const std::vector<std::string>& skip);

enum class TJobKind { Page, Copy };

struct TJob {
    std::string input;
    std::string output;  // equal to input in place
    TJobKind kind = TJobKind::Page;
    std::uint64_t size = 0;  // of the input when the walk saw it
    // A walked file is read below the walked folder and written below the output folder through no link, so one
    // put in the tree during the run is refused: `from` names the file itself (for a link the walk took, the
    // file it names), `to` its output. Both empty for a file named as it is.
    fileio::TPathBelow from{};
    fileio::TPathBelow to{};
};

inline constexpr std::string_view VersionControlFolderReason = "version-control folder";
inline constexpr std::string_view NotRegularFileReason = "not a regular file";
inline constexpr std::string_view DanglingLinkReason = "dangling link";
inline constexpr std::string_view LinkOutOfTreeReason = "link out of the tree";
inline constexpr std::string_view LinkDoneInPlaceReason = "link to a file done in its own place";
inline constexpr std::string_view FolderLinkReason = "link to a folder";

// Each reason a walk skips an entry for, as the window tells it; an unknown one is given back as it is.
constexpr std::string_view WindowSkipReason(std::string_view reason)
{
    constexpr std::pair<std::string_view, std::string_view> texts[] = {
        {VersionControlFolderReason, "版本控制文件夹"},
        {NotRegularFileReason, "不是普通文件"},
        {DanglingLinkReason, "链接指向的文件不存在"},
        {LinkOutOfTreeReason, "链接指向文件夹之外"},
        {LinkDoneInPlaceReason, "链接所指的文件已在原处处理"},
        {FolderLinkReason, "指向文件夹的链接"},
    };
    for (const auto& [english, window] : texts)
        if (english == reason)
            return window;
    return reason;
}

// ".git", ".svn" and ".hg": a walk skips them; every other hidden folder (".well-known") is part of the site.
bool IsVersionControlFolder(std::string_view name);

struct TSkipped {
    std::string path;
    std::string reason;
};

struct TWalkOptions {
    bool recursive = false;
    bool pagesOnly = false;  // other files are not copied
    TPageRules pages;
    // Each file's size, for a progress bar: a look at each file before the run, skipped where no bar shows.
    bool sizes = true;
    // Globs, as the page rules': matching files and folders are left out, neither walked nor written nor named.
    // One ending in "/" matches folders only.
    std::vector<std::string> skip = {};
};

struct TWalk {
    std::vector<TJob> jobs;             // in walk order: operands in order, each folder's entries by name
    std::vector<std::string> folders;   // output folders of the walked folders, parents first
    std::vector<TSkipped> skipped;      // version-control folders and links that lead out of the tree or to no file
};

// `outputDir` empty: in place, every page is its own output and nothing is copied. A named FILE is a page
// whatever its name, written as ComposeOutputPath says. A walked folder's version-control folders are skipped;
// a link is taken only when it names a file inside the walked folder, never followed out of it.
// Throws vantrell::Exception "Cannot open folder %s".
TWalk WalkInputs(const std::vector<std::string>& operands, const std::string& outputDir, const TWalkOptions& options,
                 TPathRules rules);

// Makes the walk's output folders under `outputDir`, none of them through a link below it.
// Throws vantrell::Exception "Cannot create folder %s".
void MakeWalkFolders(const TWalk& walk, const std::string& outputDir);

// The first folder operand that holds `outputDir` or is it, or nothing: a run would walk into its own output.
std::optional<std::size_t> FindOutputInsideInput(const std::string& outputDir,
                                                 const std::vector<std::string>& operands);

} // namespace vantrell
