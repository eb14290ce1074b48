#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a freedesktop.org desktop names its default program for a MIME type and how that program is started. Pure
// functions over given folders, so they can be tried on files of a test's own.

namespace vantrell {

struct TDesktopEntry {
    std::string exec;       // the Exec= line, field codes still in it
    bool terminal = false;  // needs a terminal: no use to a window program
};

// Desktop ids listed as the default for mimeType, in the order the mimeapps.list files give them (the files are
// searched in the order given, the [Default Applications] group only).
std::vector<std::string> DefaultDesktopIds(std::string_view mimeType, const std::vector<std::string>& listFiles);

// The entry of desktopId found first in <dir>/applications for the given data folders.
std::optional<TDesktopEntry> FindDesktopEntry(std::string_view desktopId, const std::vector<std::string>& dataDirs);

// The command line an Exec= line gives for one file: quoted arguments undone, %f/%F replaced by the path,
// %u/%U by the URL, %% by %, other field codes dropped. The path is added at the end when no field code took it.
std::vector<std::string> ExpandExec(std::string_view exec, const std::string& path, const std::string& url);

// "file://" and the absolute path with every byte but unreserved ones and "/" percent-encoded: exact for any
// bytes, and never mistaken for an option.
std::string FileUrlOf(std::string_view absolutePath);

// The path made absolute against currentDir when relative, so that "-name" cannot be read as an option.
std::string AbsolutePathOf(std::string_view path, std::string_view currentDir);

} // namespace vantrell
