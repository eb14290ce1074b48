// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace vantrell::faults {

// File names that are bytes, not text: not UTF-8, looking like options, holding quotes, spaces, shell characters,
// a backslash or a colon (no separators on Linux), or a line break.
inline const std::vector<std::string> AwkwardNames = {
    "\xC4\xE3\xBA\xC3.htm",              // GB2312, the program's own code page: not UTF-8
    "caf\xE9.htm",                       // Latin-1
    "\x80\xFF\xFE.htm",                  // bytes no encoding starts with
    "a\\b.htm",
    "c:d.htm",
    "-rf.htm",
    "--yes.htm",
    "a b \"c\" 'd'.htm",
    "\xE4\xBD\xA0\xE5\xA5\xBD \xE4\xB8\x96\xE7\x95\x8C.htm",  // 你好 世界 in UTF-8
    "$(touch pwned);`id`&|*.htm",
    " spaced .htm ",
    "new\nline.htm",
};

inline std::string ContentFor(const std::string& name) { return "<title>" + name + "</title>\n"; }

} // namespace vantrell::faults
