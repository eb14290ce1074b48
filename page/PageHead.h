// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "PageCharset.h"

// The rules every layout reads a page's head by: what a browser passes over ahead of a DOCTYPE, the set the
// original is read in, and what a page made of it must declare so that a browser reads it in the same set.
namespace vantrell {

// The start of a text that sets a browser's rendering mode: what a browser passes over ahead of a DOCTYPE
// (spaces, comments, an XML declaration or other processing instruction, which HTML reads as a comment up to its
// first '>') up to and with the DOCTYPE.
struct TDoctypeHead {
    std::size_t size = 0; // 0 when no DOCTYPE comes before the first other markup or text
    bool settled = true;  // more bytes after the text change nothing
};
TDoctypeHead ScanDoctypeHead(std::string_view text);

inline std::string_view DoctypeHead(std::string_view text) { return text.substr(0, ScanDoctypeHead(text).size); }
inline bool DoctypeHeadSettled(std::string_view text) { return ScanDoctypeHead(text).settled; }

// The encoding an XML declaration at the very start of `text` names, lower case; empty when there is none. The
// HTML standard ignores it, but Chromium reads an HTML page by it when nothing else declares a set.
std::string XmlDeclarationEncoding(std::string_view text);

// `label` with every byte but IsLabelByte's dropped, fit to stand between the quotes of a declaration.
std::string SafeLabel(std::string_view label);

// The set a browser reads the original in: `found`, or where that is a guess, the set an XML declaration at the
// start of `text` (the head after any byte-order mark) names.
TPageCharset OriginalCharset(const TPageCharset& found, std::string_view text);

// What a page made of the original declares, so that a browser reads it in the original's set `original`; empty
// where nothing need be declared. A declared set, and a double-byte set or a detected one the program chose for a
// page that declares none, are always declared. A byte-order mark, and the UTF-8 a browser tells from an undeclared page's
// high bytes, are declared only by a page that does not carry the original's bytes (`carriesOriginal`: the mark
// and the high bytes raw) and so cannot lead the browser there itself; `anyNonAscii` is whether the original has a
// byte above 127.
std::string DeclaredLabel(const TPageCharset& original, bool carriesOriginal, bool anyNonAscii);

// A browser may read the page as XML, where a script may not write the document: by its name (`name` ends in
// .xhtml or .xht, in any case), or because it looks like XHTML to a browser that takes a file's type from its
// bytes (an XML declaration, an XHTML DOCTYPE, the XHTML namespace on <html>). `head` is its first bytes.
bool MayReadAsXml(std::string_view name, std::string_view head);
// The name alone says XML: it ends in .xhtml or .xht.
bool NamedAsXml(std::string_view name);

// What an XML reader must meet first that a page made of `text` keeps raw ahead of its own markup: the DOCTYPE
// head, or where there is none, the XML declaration (which names the set an XML reader reads the page in).
std::string_view XmlPrologHead(std::string_view text);

} // namespace vantrell
