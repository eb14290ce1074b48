/*
 * Finds the default program for a MIME type in desktop files and builds the argument list that
 * opens one file with it. DefaultDesktopIds yields ids, FindDesktopEntry turns an id into its Exec
 * line, and ExpandExec fills in a path and URL of the kind AbsolutePathOf and FileUrlOf produce.
 * No state is kept between calls, and a file that cannot be opened simply counts as having no
 * entries.
 */
#include "DesktopEntry.h"

#include <fstream>

namespace vantrell {

namespace {

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // The carriage return goes too, so files with CRLF line ends read the same.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Calls onKey(key, value) for every "key=value" line of the named group of an ini-style file.
template <typename OnKey> void ReadGroup(const std::string& file, std::string_view group, OnKey onKey)
{
    std::ifstream in(file, std::ios::binary);
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        // This view, and the key and value cut from it, point into the line buffer that the next
        // getline overwrites; onKey must copy what it wants to keep.
        const std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#')
            continue;
        if (text.front() == '[') {
            // Any other header ends the group, so an Exec= line under "[Desktop Action new]" is
            // not taken for the one in "[Desktop Entry]".
            inGroup = text.size() >= 2 && text.back() == ']' && text.substr(1, text.size() - 2) == group;
            continue;
        }
        // Only the first equals sign splits: "Exec=app --mode=x" has the value "app --mode=x".
        const auto equals = text.find('=');
        if (inGroup && equals != std::string_view::npos)
            onKey(Trim(text.substr(0, equals)), Trim(text.substr(equals + 1)));
    }
}

std::vector<std::string> SplitExecArguments(std::string_view exec)
{
    std::vector<std::string> arguments;
    std::string current;
    // Kept apart from the text so that "" counts as an empty argument, while a run of blanks adds
    // none.
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        // Inside quotes blanks are ordinary and a backslash takes the next character literally;
        // outside them a backslash stands for itself. An unclosed quote runs to the end.
        if (quoted) {
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < exec.size())
                current += exec[++i];
            else
                current += c;
        } else if (c == ' ' || c == '\t') {
            if (inArgument)
                arguments.push_back(std::move(current));
            // A moved-from string has no guaranteed content, so it is cleared before the next
            // argument.
            current.clear();
            inArgument = false;
        } else {
            inArgument = true;
            if (c == '"')
                quoted = true;
            else
                current += c;
        }
    }
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

} // namespace

std::vector<std::string> DefaultDesktopIds(std::string_view mimeType, const std::vector<std::string>& listFiles)
{
    std::vector<std::string> ids;
    for (const std::string& file : listFiles) {
        ReadGroup(file, "Default Applications", [&](std::string_view key, std::string_view value) {
            if (key != mimeType)
                return;
            // Takes one id per turn: "a.desktop;b.desktop;" gives two, and the empty piece after
            // the last semicolon adds none.
            while (!value.empty()) {
                const auto semicolon = value.find(';');
                const std::string_view id = Trim(value.substr(0, semicolon));
                if (!id.empty())
                    ids.emplace_back(id);
                value = semicolon == std::string_view::npos ? std::string_view() : value.substr(semicolon + 1);
            }
        });
    }
    return ids;
}

std::optional<TDesktopEntry> FindDesktopEntry(std::string_view desktopId, const std::vector<std::string>& dataDirs)
{
    // An id is used as a plain file name; a slash would make it point into another folder.
    if (desktopId.find('/') != std::string_view::npos)
        return std::nullopt;
    for (const std::string& dir : dataDirs) {
        const std::string file = dir + "/applications/" + std::string(desktopId);
        if (!std::ifstream(file).good())
            continue;
        TDesktopEntry entry;
        ReadGroup(file, "Desktop Entry", [&](std::string_view key, std::string_view value) {
            if (key == "Exec")
                entry.exec = value;
            else if (key == "Terminal")
                entry.terminal = value == "true";
        });
        // The first file found decides. Without an Exec line the search stops, and later folders
        // are not tried.
        if (entry.exec.empty())
            return std::nullopt;
        return entry;
    }
    return std::nullopt;
}

std::vector<std::string> ExpandExec(std::string_view exec, const std::string& path, const std::string& url)
{
    std::vector<std::string> command;
    bool fileGiven = false;
    // Splitting comes before the path is filled in, so "/home/u/a b.txt" stays one argument
    // despite its blank.
    for (std::string& argument : SplitExecArguments(exec)) {
        // A list code standing alone is one argument: the file, never an empty one.
        if (argument == "%f" || argument == "%F" || argument == "%u" || argument == "%U") {
            command.push_back(argument[1] == 'f' || argument[1] == 'F' ? path : url);
            fileGiven = true;
            continue;
        }
        std::string expanded;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            // A percent sign at the very end has no code after it and is kept.
            if (argument[i] != '%' || i + 1 == argument.size()) {
                expanded += argument[i];
                continue;
            }
            // A code matching no branch below adds nothing: "--icon=%i" becomes "--icon=".
            const char code = argument[++i];
            if (code == '%') {
                expanded += '%';
            } else if (code == 'f' || code == 'F') {
                expanded += path;
                fileGiven = true;
            } else if (code == 'u' || code == 'U') {
                expanded += url;
                fileGiven = true;
            }
        }
        // An argument made only of dropped codes, such as "%i", disappears instead of being passed
        // on empty.
        if (!expanded.empty())
            command.push_back(std::move(expanded));
    }
    // An empty command stays empty, or the path itself would become the program to run.
    if (!command.empty() && !fileGiven)
        command.push_back(path);
    return command;
}

std::string FileUrlOf(std::string_view absolutePath)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    url.reserve(url.size() + absolutePath.size() * 3);
    for (const char c : absolutePath) {
        // Where char is signed, bytes from 0x80 up would be negative and index outside Hex. As
        // unsigned, 0xC3 gives "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool keep = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                          byte == '~' || byte == '/';
        if (keep) {
            url += c;
        } else {
            url += '%';
            url += Hex[byte >> 4];
            url += Hex[byte & 0x0F];
        }
    }
    return url;
}

std::string AbsolutePathOf(std::string_view path, std::string_view currentDir)
{
    if (!path.empty() && path.front() == '/')
        return std::string(path);
    std::string absolute(currentDir);
    // A current folder of "/" gets no second slash; an empty one becomes "/". Parts such as ".."
    // are left unresolved.
    if (absolute.empty() || absolute.back() != '/')
        absolute += '/';
    absolute += path;
    return absolute;
}

} // namespace vantrell
