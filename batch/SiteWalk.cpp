// SPDX-License-Identifier: MIT
#include "SiteWalk.h"

#include <algorithm>
#include <memory>

#include "CharClass.h"
#include "FolderList.h"
#include "Manifest.h"
#include "OutputPath.h"

namespace vantrell {
namespace {

using chars::Lower;
using chars::Upper;

// Compared as unsigned, so bytes above 127 come after ASCII even where char is signed.
bool InRange(char c, char low, char high)
{
    return static_cast<unsigned char>(c) >= static_cast<unsigned char>(low) &&
           static_cast<unsigned char>(c) <= static_cast<unsigned char>(high);
}

// One class "[...]" at the start of `glob` against `c`; `length` gets the class's length, 0 when it is unclosed.
bool MatchClass(std::string_view glob, char c, std::size_t& length)
{
    std::size_t i = 1;
    const bool negated = i < glob.size() && (glob[i] == '!' || glob[i] == '^');
    if (negated)
        ++i;
    bool matched = false;
    const std::size_t first = i;
    for (; i < glob.size() && (glob[i] != ']' || i == first); ++i) {
        if (i + 2 < glob.size() && glob[i + 1] == '-' && glob[i + 2] != ']') {
            matched = matched || InRange(Lower(c), glob[i], glob[i + 2]) ||
                      InRange(Upper(c), glob[i], glob[i + 2]);
            i += 2;
        } else {
            matched = matched || Lower(c) == Lower(glob[i]);
        }
    }
    length = i < glob.size() ? i + 1 : 0;
    return matched != negated;
}

// Consumes both views from the front, one character or class a turn, and recurses only at a star,
// to try each place where the star could end. An empty glob matches only an empty text, so a match
// covers the whole text.
bool Match(std::string_view glob, std::string_view text)
{
    while (!glob.empty()) {
        if (glob.starts_with("**")) {
            glob.remove_prefix(glob.starts_with("**/") ? 3 : 2);
            for (std::size_t skip = 0; skip <= text.size(); ++skip)
                if (Match(glob, text.substr(skip)))
                    return true;
            return false;
        }
        if (glob[0] == '*') {
            glob.remove_prefix(1);
            for (std::size_t skip = 0; skip <= text.size(); ++skip) {
                if (Match(glob, text.substr(skip)))
                    return true;
                if (skip < text.size() && text[skip] == '/')
                    return false;
            }
            return false;
        }
        // Only a literal "/" takes a slash; "?" and classes, even "[!a]", fail here.
        if (text.empty() || (text[0] == '/' && glob[0] != '/'))
            return false;
        std::size_t length = 1;
        if (glob[0] == '[') {
            const bool inClass = MatchClass(glob, text[0], length);
            if (length == 0) {  // an unclosed "[" stands for itself
                if (text[0] != '[')
                    return false;
                length = 1;
            } else if (!inClass) {
                return false;
            }
        } else if (glob[0] != '?' && Lower(glob[0]) != Lower(text[0])) {
            return false;
        }
        glob.remove_prefix(length);
        text.remove_prefix(1);
    }
    return text.empty();
}

bool EndsWithAnyCase(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && chars::EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

// Compares text, case included, so both paths must be resolved first. The prefix alone is not
// enough: "/site2/a" starts with "/site", but its next character is "2", so it is outside. A
// folder that itself ends in a separator, such as "/", needs no further one.
bool IsWithin(std::string_view path, std::string_view folder)
{
    if (folder.empty() || !path.starts_with(folder))
        return false;
    if (path.size() == folder.size())
        return true;
    const char last = folder.back();
    const char next = path[folder.size()];
    return last == '/' || last == '\\' || next == '/' || next == '\\';
}

// Joins without doubling a separator that the folder already ends in ("site/" gives "site/a.html"). On Windows
// with the system's backslash, also for a "/" typed in the folder, so that one path never mixes the two:
// "C:\site", "C:/site" and "site/" give "C:\site\a.html" and "site\a.html"; under the GBK rules with the kind
// the folder was given with.
std::string JoinInput(const std::string& folder, const std::string& name, TPathRules rules)
{
    char separator = '/';
    if (rules != TPathRules::Posix) {
        const std::size_t last = folder.find_last_of("/\\");
        separator = last == std::string::npos || rules == TPathRules::WindowsUtf8 ? '\\' : folder[last];
    }
    std::string path = NativeSeparators(folder, rules);
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    if (path.empty() || (path.back() != '/' && path.back() != '\\'))
        path += separator;
    return path + name;
}

constexpr std::string_view VersionControlFolders[] = {".git", ".svn", ".hg"};

class TWalker {
public:
    TWalker(const std::string& outputDir, const TWalkOptions& options, TPathRules rules, TWalk& walk)
        : outputDir_(outputDir), options_(options), rules_(rules), walk_(walk), outputRoot_(fileio::NewFolderRoot())
    {
    }

    void WalkFolder(const std::string& root)
    {
        root_ = root;
        inputRoot_ = fileio::NewFolderRoot();
        resolvedRoot_ = ResolvedPath(root);
        Walk(root, {});
    }

private:
    void Walk(const std::string& folder, const std::string& relative)
    {
        std::vector<TFolderEntry> entries = ListFolder(folder, options_.sizes);
        std::sort(entries.begin(), entries.end(),
                  [](const TFolderEntry& a, const TFolderEntry& b) { return a.name < b.name; });
        for (const TFolderEntry& entry : entries) {
            const std::string path = JoinInput(folder, entry.name, rules_);
            const std::string rel = relative.empty() ? entry.name : relative + "/" + entry.name;
            if (!options_.skip.empty() && IsSkippedPath(rel, entry.kind == TEntryKind::Folder, options_.skip))
                continue;
            // The record an output folder keeps of the run that wrote it is no part of the site.
            if (relative.empty() && entry.kind == TEntryKind::File && entry.name == ManifestFileName)
                continue;
            switch (entry.kind) {
            case TEntryKind::Folder:
                if (IsVersionControlFolder(entry.name)) {
                    walk_.skipped.push_back({path, std::string(VersionControlFolderReason)});
                    break;
                }
                if (!outputDir_.empty())
                    walk_.folders.push_back(ComposeTreeOutputPath(outputDir_, rel, rules_));
                Walk(path, rel);
                break;
            case TEntryKind::File:
                AddFile(path, rel, entry.size, rel);
                break;
            case TEntryKind::Link:
                AddLink(path, rel);
                break;
            case TEntryKind::Absent:
                break;
            case TEntryKind::Other:
                walk_.skipped.push_back({path, std::string(NotRegularFileReason)});
                break;
            }
        }
    }

    void AddLink(const std::string& path, const std::string& rel)
    {
        std::uint64_t size = 0;
        const TEntryKind target = TargetKindOf(path, &size);
        const std::string resolved = ResolvedPath(path);
        if (target == TEntryKind::Absent || resolved.empty())
            walk_.skipped.push_back({path, std::string(DanglingLinkReason)});
        else if (resolvedRoot_.empty() || !IsWithin(resolved, resolvedRoot_))
            walk_.skipped.push_back({path, std::string(LinkOutOfTreeReason)});
        else if (target == TEntryKind::File && outputDir_.empty())
            // In place the file it names is done where it lies; a save here would turn the link into a copy.
            walk_.skipped.push_back({path, std::string(LinkDoneInPlaceReason)});
        else if (target == TEntryKind::File)
            AddFile(path, rel, size, BelowRoot(resolved));
        else
            // A folder link inside the tree could lead round in a loop; its folder is walked under its own name.
            walk_.skipped.push_back(
                {path, std::string(target == TEntryKind::Folder ? FolderLinkReason : NotRegularFileReason)});
    }

    // `read`: the path below the walked folder the file is read through.
    void AddFile(const std::string& path, const std::string& rel, std::uint64_t size, const std::string& read)
    {
        const bool page = IsPagePath(rel, options_.pages);
        if (!page && (options_.pagesOnly || outputDir_.empty()))
            return;
        const std::string output = outputDir_.empty() ? path : ComposeTreeOutputPath(outputDir_, rel, rules_);
        const fileio::TPathBelow from{root_, read, inputRoot_};
        walk_.jobs.push_back({path, output, page ? TJobKind::Page : TJobKind::Copy, size, from,
                              outputDir_.empty() ? from : fileio::TPathBelow{outputDir_, rel, outputRoot_}});
    }

    // A resolved path inside the walked folder, as the part below it.
    std::string BelowRoot(const std::string& resolved) const
    {
        std::string below = resolved.substr(resolvedRoot_.size());
        if (rules_ != TPathRules::Posix)
            std::replace(below.begin(), below.end(), '\\', '/');
        below.erase(0, below.find_first_not_of('/'));
        return below;
    }

    const std::string& outputDir_;
    const TWalkOptions& options_;
    TPathRules rules_;
    TWalk& walk_;
    std::string root_;
    std::string resolvedRoot_;
    // Each folder opened once for the run's files below it.
    std::shared_ptr<fileio::TFolderRoot> inputRoot_;
    std::shared_ptr<fileio::TFolderRoot> outputRoot_;
};

} // namespace

bool MatchGlob(std::string_view glob, std::string_view relativePath)
{
    if (glob.find('/') == std::string_view::npos) {
        const std::size_t slash = relativePath.rfind('/');
        return Match(glob, slash == std::string_view::npos ? relativePath : relativePath.substr(slash + 1));
    }
    // The slash has already chosen the whole path, so it ties the glob to the top: "/a.html" meets
    // "a.html" but not "docs/a.html".
    if (glob.starts_with('/'))
        glob.remove_prefix(1);
    return Match(glob, relativePath);
}

bool IsVersionControlFolder(std::string_view name)
{
    // In any case: a file system that ignores case serves ".GIT" as ".git".
    return std::any_of(std::begin(VersionControlFolders), std::end(VersionControlFolders),
                       [name](std::string_view folder) {
                           // Equal sizes turn the test of the ending into one of equality, so
                           // "x.git" does not count.
                           return name.size() == folder.size() && EndsWithAnyCase(name, folder);
                       });
}

bool IsSkippedPath(std::string_view relativePath, bool folder, const std::vector<std::string>& skip)
{
    return std::any_of(skip.begin(), skip.end(), [&](std::string_view glob) {
        if (glob.size() > 1 && glob.ends_with('/')) {
            if (!folder)
                return false;
            glob.remove_suffix(1);
        }
        return MatchGlob(glob, relativePath);
    });
}

// Excludes come first, then includes, then endings; the first group that matches settles the
// answer.
bool IsPagePath(std::string_view relativePath, const TPageRules& rules)
{
    const auto matches = [&](const std::string& glob) { return MatchGlob(glob, relativePath); };
    // The file itself, then each folder it lies in: "docs" or "docs/sub" excludes the folder's whole tree.
    const auto excludes = [&](std::string_view glob) {
        // With its slash left on, the glob would be held against whole paths, which do not end in
        // one. Without it, "docs/" finds a folder of that name at any depth. The size test keeps
        // "/" from becoming an empty glob.
        if (glob.size() > 1 && glob.ends_with('/'))
            glob.remove_suffix(1);  // "docs/" names the folder
        if (MatchGlob(glob, relativePath))
            return true;
        // For "docs/sub/a.html" this tries "docs", then "docs/sub"; the glob "sub" matches the
        // second by its last name.
        for (std::size_t slash = relativePath.find('/'); slash != std::string_view::npos;
             slash = relativePath.find('/', slash + 1))
            if (MatchGlob(glob, relativePath.substr(0, slash)))
                return true;
        return false;
    };
    if (std::any_of(rules.exclude.begin(), rules.exclude.end(), excludes))
        return false;
    if (std::any_of(rules.include.begin(), rules.include.end(), matches))
        return true;
    const std::size_t slash = relativePath.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? relativePath : relativePath.substr(slash + 1);
    return std::any_of(rules.extensions.begin(), rules.extensions.end(), [&](const std::string& extension) {
        // The name must be longer than the ending, so a file called just ".html" is not made a
        // page by it.
        return name.size() > extension.size() && EndsWithAnyCase(name, extension);
    });
}

TWalk WalkInputs(const std::vector<std::string>& operands, const std::string& outputDir, const TWalkOptions& options,
                 TPathRules rules)
{
    TWalk walk;
    TWalker walker(outputDir, options, rules, walk);
    for (const std::string& operand : operands) {
        std::uint64_t size = 0;
        // With neither recursion nor sizes wanted, the operand is not looked at and its job gets
        // size 0.
        const TEntryKind kind =
            options.recursive || options.sizes ? TargetKindOf(operand, &size) : TEntryKind::Absent;
        if (options.recursive && kind == TEntryKind::Folder) {
            walker.WalkFolder(operand);
            continue;
        }
        // Anything else goes to the run as it always did, which reports a file it cannot read.
        walk.jobs.push_back({operand, outputDir.empty() ? operand : ComposeOutputPath(outputDir, operand, rules),
                             TJobKind::Page, kind == TEntryKind::File ? size : 0});
    }
    return walk;
}

void MakeWalkFolders(const TWalk& walk, const std::string& outputDir)
{
    for (const std::string& folder : walk.folders) {
        // Each is ComposeTreeOutputPath(outputDir, its path in the walked folder).
        std::string below = folder.substr(std::min(folder.size(), outputDir.size() + 1));
        if (NativePathRules != TPathRules::Posix)
            std::replace(below.begin(), below.end(), '\\', '/');
        fileio::MakeFolders(folder, {outputDir, below});
    }
}

std::optional<std::size_t> FindOutputInsideInput(const std::string& outputDir,
                                                 const std::vector<std::string>& operands)
{
    const std::string output = ResolvedPath(outputDir);
    for (std::size_t i = 0; i < operands.size(); ++i) {
        if (TargetKindOf(operands[i]) != TEntryKind::Folder)
            continue;
        const std::string input = ResolvedPath(operands[i]);
        // An output path that resolves to nothing counts as inside the first folder operand, so
        // the caller gets an index and not a go-ahead. Otherwise "/site/out" is found inside
        // "/site".
        if (output.empty() || IsWithin(output, input))
            return i;
    }
    return std::nullopt;
}

} // namespace vantrell
