// SPDX-License-Identifier: MIT
#include "OutputFolders.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "FileIO.h"
#include "OutputPath.h"

namespace vantrell {
namespace {

// Paths are UTF-8 on every system.
std::filesystem::path PathOf(std::string_view text)
{
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string TextOf(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

bool IsThere(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

TOutputFolders::TOutputFolders(std::vector<std::string> tree) : tree_(std::move(tree)) {}

// The output folder is taken as the user named it; nothing below it is made through a link, which could lead out
// of the tree.
void TOutputFolders::Make(const std::string& folder) const
{
    const auto separator = [](char c) { return c == '/' || (NativePathRules != TPathRules::Posix && c == '\\'); };
    std::string_view root = tree_.front();
    while (root.size() > 1 && separator(root.back()))
        root.remove_suffix(1);
    if (folder.size() <= root.size() + 1 || folder.compare(0, root.size(), root) != 0 ||
        !separator(folder[root.size()])) {
        fileio::MakeFolders(folder);
        return;
    }
    std::string below = folder.substr(root.size() + 1);
    if (NativePathRules != TPathRules::Posix)
        std::replace(below.begin(), below.end(), '\\', '/');
    fileio::MakeFolders(folder, {std::string(root), below});
}

void TOutputFolders::MakeFor(const std::string& file)
{
    if (tree_.empty())
        return;
    const std::filesystem::path folder = PathOf(file).parent_path();
    if (folder.empty())
        return;
    const std::lock_guard lock(mutex_);
    if (known_.contains(TextOf(folder)))
        return;
    std::vector<std::string> missing;
    for (std::filesystem::path at = folder; !at.empty() && !IsThere(at); at = at.parent_path()) {
        missing.push_back(TextOf(at));
        if (at == at.parent_path())
            break;
    }
    Make(TextOf(folder));
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        made_.push_back(*it);
    known_.insert(TextOf(folder));
}

void TOutputFolders::Finish(bool wholeRun)
{
    const std::lock_guard lock(mutex_);
    if (wholeRun) {
        for (const std::string& folder : tree_)
            if (!known_.contains(folder))
                Make(folder);
        return;
    }
    // Only an empty folder is removed; one that holds anything stays, whoever put it there.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        std::error_code error;
        std::filesystem::remove(PathOf(*it), error);
    }
}

} // namespace vantrell
