// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The messages of the file layer's failures, each naming its path. Every layer above that reports such a failure
// itself (a refused output path, say) takes its words from here, so that the window and the companion say the same.
namespace vantrell {

inline std::string PathMessage(std::string_view what, std::string_view path)
{
    std::string message(what);
    message += ' ';
    message += path;
    return message;
}

inline std::string CannotOpenFile(std::string_view path) { return PathMessage("Cannot open file", path); }
inline std::string CannotCreateFile(std::string_view path) { return PathMessage("Cannot create file", path); }
inline std::string CannotWriteFile(std::string_view path) { return PathMessage("Cannot write file", path); }
inline std::string CannotOpenFolder(std::string_view path) { return PathMessage("Cannot open folder", path); }
inline std::string CannotCreateFolder(std::string_view path) { return PathMessage("Cannot create folder", path); }
// Why a path below a folder the run was given is refused: a link there, which the run never follows.
inline std::string LinkNeverWrittenThrough(std::string_view link)
{
    return std::string(link) + " is a symbolic link, which is never written through";
}
inline std::string LinkSinceFolderRead(std::string_view link)
{
    return std::string(link) + " has become a symbolic link since its folder was read";
}
// A scratch file's write failed; `folder`, where a system tells it, is where the file was made.
inline std::string CannotWriteTemporaryFile() { return "Cannot write a temporary file"; }
inline std::string CannotWriteTemporaryFile(std::string_view folder)
{
    return PathMessage(CannotWriteTemporaryFile() + " in", folder);
}
// The flush after a save found that something written could not reach the disk.
inline std::string CannotWriteSavedFiles(std::string_view folder)
{
    return PathMessage("Cannot write the files saved in", folder);
}

} // namespace vantrell
