// SPDX-License-Identifier: MIT
#include "PageHead.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "CharClass.h"
#include "HtmlComment.h"
#include "PageBlocks.h"

namespace vantrell {

using chars::IsSpace;

TDoctypeHead ScanDoctypeHead(std::string_view text)
{
    constexpr std::string_view kComment = "<!--";
    constexpr std::string_view kInstruction = "<?";
    constexpr std::string_view kDoctype = "<!DOCTYPE";
    constexpr TDoctypeHead kOpen{0, false};
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        const std::string_view rest = text.substr(i);
        if (rest.starts_with(kComment) || rest.starts_with(kInstruction)) {
            // A comment ends where the browser ends it; one that runs to the end may yet end in bytes to come.
            const std::size_t end = rest.starts_with(kComment) ? HtmlCommentEnd(text, i) : text.find('>', i + 2);
            if (end == std::string_view::npos)
                return kOpen;
            i = rest.starts_with(kComment) ? end : end + 1;
            continue;
        }
        if (chars::StartsWithNoCase(rest, kDoctype)) {
            const std::size_t end = text.find('>', i);
            return end == std::string_view::npos ? kOpen : TDoctypeHead{end + 1, true};
        }
        // A start too short to tell from a comment, an instruction or a DOCTYPE (an empty one included) may still
        // become one.
        const bool mayBeComment = (rest.size() < kComment.size() && kComment.starts_with(rest)) ||
                                  (rest.size() < kInstruction.size() && kInstruction.starts_with(rest));
        const bool mayBeDoctype =
            rest.size() < kDoctype.size() && chars::StartsWithNoCase(rest, kDoctype.substr(0, rest.size()));
        return {0, !mayBeComment && !mayBeDoctype};
    }
}

std::string XmlDeclarationEncoding(std::string_view text)
{
    if (!text.starts_with("<?xml") || text.size() < 6 || !IsSpace(text[5]))
        return {};
    // Up to the first '>', where a browser's HTML reading ends the declaration.
    const std::string_view declaration = text.substr(0, text.find('>'));
    std::size_t i = declaration.find("encoding");
    if (i == std::string_view::npos)
        return {};
    i += 8;
    while (i < declaration.size() && IsSpace(declaration[i]))
        ++i;
    if (i >= declaration.size() || declaration[i] != '=')
        return {};
    ++i;
    while (i < declaration.size() && IsSpace(declaration[i]))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const std::size_t end = declaration.find(declaration[i], i + 1);
    if (end == std::string_view::npos)
        return {};
    return chars::ToLower(declaration.substr(i + 1, end - i - 1));
}

std::string SafeLabel(std::string_view label)
{
    std::string out;
    std::copy_if(label.begin(), label.end(), std::back_inserter(out), chars::IsLabelByte);
    return out;
}

TPageCharset OriginalCharset(const TPageCharset& found, std::string_view text)
{
    if (found.source != TCharsetSource::Guess)
        return found;
    std::string xml = XmlDeclarationEncoding(text);
    if (xml.empty())
        return found;
    const TDoubleByteSet set = DoubleByteSetOf(xml);
    return {std::move(xml), TCharsetSource::Declaration, set};
}

std::string DeclaredLabel(const TPageCharset& original, bool carriesOriginal, bool anyNonAscii)
{
    switch (original.source) {
    case TCharsetSource::Declaration:
        return SafeLabel(original.label);
    case TCharsetSource::ByteOrderMark:
        return carriesOriginal ? std::string() : SafeLabel(original.label);
    case TCharsetSource::Guess:
        break;
    }
    // A set the detector found is the one a browser must not guess otherwise (Firefox and WebKit take an
    // undeclared page for their locale's set).
    if (original.set != TDoubleByteSet::None || original.guess == TSetGuess::Detected)
        return SafeLabel(original.label);
    // An undeclared UTF-8 page is read as UTF-8 by what it holds; one all ASCII reads the same in any set.
    if (!carriesOriginal && original.label == "utf-8" && anyNonAscii)
        return "utf-8";
    return {};
}

namespace {

constexpr std::string_view kXhtmlNamespace = "http://www.w3.org/1999/xhtml";

bool EndsWithNoCase(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && chars::ToLower(s.substr(s.size() - suffix.size())) == suffix;
}

// The first <html> start tag of `text` names the XHTML namespace as its default.
bool HtmlTagNamesXhtml(std::string_view text)
{
    const std::string lower = chars::ToLower(text);
    for (std::size_t at = lower.find("<html"); at != std::string::npos; at = lower.find("<html", at + 1)) {
        const std::size_t after = at + 5;
        if (after < lower.size() && !IsSpace(lower[after]) && lower[after] != '>')
            continue;
        const std::string_view tag = std::string_view(lower).substr(at, lower.find('>', at) - at);
        // The default namespace, past any prefixed one (xmlns:og=...).
        for (std::size_t xmlns = tag.find("xmlns"); xmlns != std::string_view::npos;
             xmlns = tag.find("xmlns", xmlns + 5)) {
            std::size_t i = xmlns + 5;
            while (i < tag.size() && IsSpace(tag[i]))
                ++i;
            if (i >= tag.size() || tag[i] != '=')
                continue;
            ++i;
            while (i < tag.size() && IsSpace(tag[i]))
                ++i;
            return i < tag.size() && (tag[i] == '"' || tag[i] == '\'') &&
                   tag.substr(i + 1).starts_with(kXhtmlNamespace);
        }
        return false;
    }
    return false;
}

} // namespace

bool NamedAsXml(std::string_view name) { return EndsWithNoCase(name, ".xhtml") || EndsWithNoCase(name, ".xht"); }

bool MayReadAsXml(std::string_view name, std::string_view head)
{
    const std::string_view text = head.substr(head.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
    if (NamedAsXml(name))
        return true;
    if (text.starts_with("<?xml") && text.size() > 5 && IsSpace(text[5]))
        return true;
    const std::string doctype = chars::ToLower(DoctypeHead(text));
    const std::size_t at = doctype.rfind("<!doctype");
    if (at != std::string::npos && doctype.find("dtd xhtml", at) != std::string::npos)
        return true;
    // As far as a browser sniffs a file's type.
    return HtmlTagNamesXhtml(text.substr(0, 1024));
}

std::string_view XmlPrologHead(std::string_view text)
{
    const std::string_view doctype = DoctypeHead(text);
    if (!doctype.empty() || !text.starts_with("<?xml"))
        return doctype;
    const std::size_t end = text.find("?>");
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 2);
}

} // namespace vantrell
