#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "PageCharset.h"

namespace vantrell {

// The modern layout: the page a browser shows like the original, and that gives the original back byte for byte.
//   [byte-order mark] [DOCTYPE and what comes before it, raw] [<META charset="label">] prefix body suffix CR LF
// The mark, the DOCTYPE and the declaration are what a browser decides the page's rendering mode and character
// set by before any script runs, so each stays raw ahead of the script, copied from the original; the
// declaration where the page has no mark and either declared its set (an XML declaration's encoding counts
// where nothing else declares one) or declares none and was taken for a double-byte set (the browser would guess
// from the script page otherwise). The body is the encoding of every
// byte after the mark (NULs and line ends included) in the classic body's form, so the script writes the whole
// original, DOCTYPE and all; the second DOCTYPE is ignored by the browser. Its own variable name tells the layout
// apart from the classic one.
inline constexpr std::string_view ModernPrefix = "<SCRIPT>var Page=\"";
inline constexpr std::string_view ModernSuffix = "\";document.write(unescape(Page))</SCRIPT>";

std::string MakeModernPage(std::string_view file, const TPageCharset& charset);

// The file a modern page was made from, or nothing when `page` is not a modern page. Its closing CR LF may have
// become LF, CR or nothing, as an editor or git leaves it; the classic page takes the same.
std::optional<std::string> RestoreModernPage(std::string_view page);

// The start of `text` that sets a browser's rendering mode: what a browser passes over ahead of a DOCTYPE (spaces,
// comments, an XML declaration or other processing instruction, which HTML reads as a comment up to its first
// '>') up to and with the DOCTYPE. Empty when no DOCTYPE comes before the first other markup or text.
std::string_view DoctypeHead(std::string_view text);

// The encoding an XML declaration at the very start of `text` names, lower case; empty when there is none. The
// HTML standard ignores it, but Chromium reads an HTML page by it when nothing else declares a set.
std::string XmlDeclarationEncoding(std::string_view text);

// True when DoctypeHead(text) gives the same for every text that starts with `text`: more bytes change nothing.
bool DoctypeHeadSettled(std::string_view text);

} // namespace vantrell
