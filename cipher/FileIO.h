#pragma once

#include <string>
#include <string_view>

// Whole-file reads and writes; one implementation file per platform, chosen in CMake.
namespace vantrell::fileio {

// The reason given when a path names something other than a regular file (a FIFO, a socket, a device).
inline constexpr std::string_view NotRegularFileReason = "Not a regular file";

// Only a regular file is read; anything else fails at once rather than blocking or reading forever.
// Throws vantrell::Exception "Cannot open file %s".
std::string ReadWholeFile(const std::string& path);

// Replaces `path` with exactly `data`, or leaves it as it was: the data goes to a new file in the same folder
// that is renamed over the target only once it is complete and on disk.
// Throws vantrell::Exception "Cannot create file %s" or "Stream write error".
void ReplaceWholeFile(const std::string& path, std::string_view data);

} // namespace vantrell::fileio
