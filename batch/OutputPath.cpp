// SPDX-License-Identifier: MIT
#include "OutputPath.h"

#include <algorithm>
#include <unordered_map>

#include "SiteWalk.h"

namespace vantrell {

namespace {

bool IsGbkLeadByte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

// The position just after the last "\" or ":" that is a character of its own; a trail byte of a double-byte
// character never counts, even when it has one of those values.
std::size_t WindowsNameStart(std::string_view item)
{
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < item.size()) {
        const auto byte = static_cast<unsigned char>(item[i]);
        if (IsGbkLeadByte(byte) && i + 1 < item.size()) {
            i += 2;
            continue;
        }
        if (byte == '\\' || byte == ':')
            start = i + 1;
        ++i;
    }
    return start;
}

// UTF-8 never uses a byte below 0x80 inside a character, so every "\\" or ":" stands alone. "/" counts too: the
// wide API takes it as a separator, and a name typed on a command line may hold it.
std::size_t WindowsUtf8NameStart(std::string_view item)
{
    const std::size_t last = item.find_last_of("\\:/");
    return last == std::string_view::npos ? 0 : last + 1;
}

std::size_t PosixNameStart(std::string_view item)
{
    const std::size_t slash = item.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// The key under which Windows finds a file: its letters in one case. A trail byte of a double-byte character is
// no letter, whatever its value.
std::string WindowsNameKey(std::string_view path, TPathRules rules)
{
    std::string key(path);
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto byte = static_cast<unsigned char>(key[i]);
        // In UTF-8 every byte of a multi-byte character is above 0x7F, so no lead byte needs skipping.
        if (rules == TPathRules::Windows && IsGbkLeadByte(byte) && i + 1 < key.size())
            ++i;
        else if (byte >= 'A' && byte <= 'Z')
            key[i] = static_cast<char>(byte - 'A' + 'a');
    }
    return key;
}

} // namespace

std::string FileNameOf(std::string_view item, TPathRules rules)
{
    switch (rules) {
    case TPathRules::Windows:
        return std::string(item.substr(WindowsNameStart(item)));
    case TPathRules::WindowsUtf8:
        return std::string(item.substr(WindowsUtf8NameStart(item)));
    case TPathRules::Posix:
        break;
    }
    return std::string(item.substr(PosixNameStart(item)));
}

std::string NativeSeparators(std::string_view folder, TPathRules rules)
{
    std::string path(folder);
    if (rules == TPathRules::WindowsUtf8)
        std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string ComposeOutputPath(std::string_view folder, std::string_view item, TPathRules rules)
{
    // One separator always, even after a folder that already ends in one: the root gives "//name" (or "C:\\name").
    const char separator = rules == TPathRules::Posix ? '/' : '\\';
    std::string path = NativeSeparators(folder, rules);
    path += separator;
    path += FileNameOf(item, rules);
    return path;
}

std::optional<TOutputClash> FindOutputClash(std::string_view folder, const std::vector<std::string>& items,
                                            TPathRules rules)
{
    std::unordered_map<std::string, int> firstByPath;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        std::string path = ComposeOutputPath(folder, items[static_cast<std::size_t>(i)], rules);
        std::string key = rules == TPathRules::Posix ? path : WindowsNameKey(path, rules);
        const auto [at, fresh] = firstByPath.try_emplace(std::move(key), i);
        if (!fresh)
            return TOutputClash{at->second, i, std::move(path)};
    }
    return std::nullopt;
}

std::string ComposeTreeOutputPath(std::string_view folder, std::string_view relativePath, TPathRules rules)
{
    const char separator = rules == TPathRules::Posix ? '/' : '\\';
    std::string path = NativeSeparators(folder, rules);
    path += separator;
    for (const char c : relativePath)
        path += c == '/' ? separator : c;
    return path;
}

std::optional<std::pair<std::size_t, std::size_t>> FindJobClash(const std::vector<TJob>& jobs, TPathRules rules)
{
    std::unordered_map<std::string, std::size_t> firstByPath;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        std::string key = rules == TPathRules::Posix ? jobs[i].output : WindowsNameKey(jobs[i].output, rules);
        const auto [at, fresh] = firstByPath.try_emplace(std::move(key), i);
        if (!fresh)
            return std::pair{at->second, i};
    }
    return std::nullopt;
}

} // namespace vantrell
