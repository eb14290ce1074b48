// SPDX-License-Identifier: MIT
#include "ClearHead.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "ByteStream.h"
#include "CharClass.h"
#include "HtmlComment.h"

namespace vantrell {
namespace {

using chars::IsSpace;
using chars::StartsWithNoCase;

// Before the page's own script: every node ahead of it in its parent goes, so the DOM holds the original's alone;
// its variables are a function's, so no global is left either. No quote in it: the modern page's reading finds its
// body between the last two.
constexpr std::string_view kRemover =
    "<SCRIPT>new function(){for(var s=document.currentScript,p=s.parentNode;p.firstChild!==s;)"
    "p.removeChild(p.firstChild)}</SCRIPT>";

// The same in lower case, which an XML reader takes for a script where it takes the other for no element it knows.
constexpr std::string_view kXmlRemover =
    "<script>new function(){for(var s=document.currentScript,p=s.parentNode;p.firstChild!==s;)"
    "p.removeChild(p.firstChild)}</script>";

constexpr std::string_view kNamedMetas[] = {"description", "keywords", "author", "robots"};
constexpr std::string_view kLinkRels[] = {"canonical", "icon", "shortcut", "apple-touch-icon", "alternate",
                                          "manifest", "mask-icon"};

// Where the tag opened at `at` ends, after its '>', quotes respected; npos when it does not end in `text`.
std::size_t TagEnd(std::string_view text, std::size_t at)
{
    char quote = 0;
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (quote != 0) {
            if (text[i] == quote)
                quote = 0;
        } else if (text[i] == '"' || text[i] == '\'') {
            quote = text[i];
        } else if (text[i] == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// The tag's name, lower case, when `text` at `at` opens one.
std::string TagName(std::string_view text, std::size_t at)
{
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '/')
        ++i;
    const std::size_t start = i;
    while (i < text.size() && ((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z') ||
                               (text[i] >= '0' && text[i] <= '9') || text[i] == '-'))
        ++i;
    if (i < text.size() && !IsSpace(text[i]) && text[i] != '>' && text[i] != '/')
        return {};
    std::string name = text[at + 1] == '/' ? "/" : "";
    name.append(chars::ToLower(text.substr(start, i - start)));
    return name;
}

// The value of attribute `name` in the tag `tag`, lower case; nothing when the tag has none.
std::optional<std::string> Attribute(std::string_view tag, std::string_view name)
{
    std::size_t i = 1;
    while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '>')
        ++i;
    while (i < tag.size()) {
        while (i < tag.size() && (IsSpace(tag[i]) || tag[i] == '/'))
            ++i;
        const std::size_t start = i;
        while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '=' && tag[i] != '>' && tag[i] != '/')
            ++i;
        const std::string key = chars::ToLower(tag.substr(start, i - start));
        if (key.empty())
            return std::nullopt;
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        std::string value;
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && IsSpace(tag[i]))
                ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const std::size_t end = tag.find(tag[i], i + 1);
                if (end == std::string_view::npos)
                    return std::nullopt;
                value = tag.substr(i + 1, end - i - 1);
                i = end + 1;
            } else {
                const std::size_t from = i;
                while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '>')
                    ++i;
                value = tag.substr(from, i - from);
            }
        }
        if (key == name)
            return chars::ToLower(value);
    }
    return std::nullopt;
}

bool PreviewMeta(std::string_view tag)
{
    const std::optional<std::string> name = Attribute(tag, "name");
    const std::optional<std::string> property = Attribute(tag, "property");
    for (const std::optional<std::string>& key : {name, property}) {
        if (!key)
            continue;
        if (key->starts_with("og:") || key->starts_with("twitter:"))
            return true;
        if (std::find(std::begin(kNamedMetas), std::end(kNamedMetas), *key) != std::end(kNamedMetas))
            return true;
    }
    return false;
}

bool PreviewLink(std::string_view tag)
{
    const std::optional<std::string> rel = Attribute(tag, "rel");
    if (!rel)
        return false;
    std::size_t i = 0;
    while (i < rel->size()) {
        while (i < rel->size() && IsSpace((*rel)[i]))
            ++i;
        const std::size_t start = i;
        while (i < rel->size() && !IsSpace((*rel)[i]))
            ++i;
        const std::string_view token = std::string_view(*rel).substr(start, i - start);
        if (std::find(std::begin(kLinkRels), std::end(kLinkRels), token) != std::end(kLinkRels))
            return true;
    }
    return false;
}

// Where the title element opened at `at` ends, after its closing tag's '>'; npos when it does not end in `text`.
std::size_t TitleEnd(std::string_view text, std::size_t at)
{
    const std::size_t end = TagEnd(text, at);
    if (end == std::string_view::npos)
        return end;
    std::size_t close = end;
    for (;;) {
        close = text.find("</", close);
        if (close == std::string_view::npos || TagName(text, close) == "/title")
            break;
        close += 2;
    }
    return close == std::string_view::npos ? close : TagEnd(text, close);
}

bool NameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':' || c == '.';
}

// Whether `text` is character data or an attribute's value as XML takes one without a DTD: no '<', every '&'
// one of its five references or a character's, no control character but the white space of a line, no "]]>".
bool XmlText(std::string_view text)
{
    constexpr std::string_view kReferences[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
    if (text.find("]]>") != std::string_view::npos)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '<' || (c < 0x20 && c != '\t' && c != '\n' && c != '\r'))
            return false;
        if (c != '&')
            continue;
        const std::string_view rest = text.substr(i);
        if (std::any_of(std::begin(kReferences), std::end(kReferences),
                        [&](std::string_view ref) { return rest.starts_with(ref); }))
            continue;
        std::size_t j = 2;
        const bool hex = rest.starts_with("&#x");
        if (!hex && !rest.starts_with("&#"))
            return false;
        j += hex ? 1 : 0;
        const std::size_t from = j;
        std::uint32_t value = 0;
        for (; j < rest.size() && j - from < 7; ++j) {
            const char d = rest[j];
            if (d >= '0' && d <= '9')
                value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d - '0');
            else if (hex && ((d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F')))
                value = value * 16 + static_cast<std::uint32_t>((d | 0x20) - 'a' + 10);
            else
                break;
        }
        if (j == from || j >= rest.size() || rest[j] != ';')
            return false;
        const bool character = value == 0x9 || value == 0xA || value == 0xD || (value >= 0x20 && value <= 0xD7FF) ||
                               (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= 0x10FFFF);
        if (!character)
            return false;
        i += j;
    }
    return true;
}

// The start tag `tag` as XML takes one, closed when `close`: its name, then attributes each quoted, each once;
// nothing when it is no such tag.
std::optional<std::string> XmlTag(std::string_view tag, bool close)
{
    std::size_t i = 1;
    while (i < tag.size() && NameByte(tag[i]))
        ++i;
    const std::size_t nameEnd = i;
    std::vector<std::string_view> names;
    for (;;) {
        const std::size_t space = i;
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        if (tag.substr(i) == ">" || tag.substr(i) == "/>")
            break;
        if (i == space || i >= tag.size() || !NameByte(tag[i]) || tag[i] == '-' || tag[i] == '.' ||
            (tag[i] >= '0' && tag[i] <= '9'))
            return std::nullopt;
        const std::size_t from = i;
        while (i < tag.size() && NameByte(tag[i]))
            ++i;
        const std::string_view name = tag.substr(from, i - from);
        if (std::find(names.begin(), names.end(), name) != names.end())
            return std::nullopt;
        names.push_back(name);
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            return std::nullopt;
        ++i;
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            return std::nullopt;
        const std::size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos || !XmlText(tag.substr(i + 1, end - i - 1)))
            return std::nullopt;
        i = end + 1;
    }
    if (nameEnd == 1)
        return std::nullopt;
    if (!close && tag.ends_with("/>"))
        return std::nullopt;
    if (!close || tag.ends_with("/>"))
        return std::string(tag);
    std::string xml(tag.substr(0, tag.size() - 1));
    xml.append("/>");
    return xml;
}

} // namespace

std::optional<std::size_t> ClearHeadLength(std::string_view text, bool xml)
{
    const std::string_view remover = xml ? kXmlRemover : kRemover;
    std::size_t at = 0;
    while (!text.substr(at).starts_with(remover)) {
        if (at >= text.size() || text[at] != '<')
            return std::nullopt;
        const std::string name = TagName(text, at);
        const std::size_t end = name == "title" ? TitleEnd(text, at) : TagEnd(text, at);
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view tag = text.substr(at, end - at);
        if (name != "title" && !(name == "meta" && PreviewMeta(tag)) && !(name == "link" && PreviewLink(tag)))
            return std::nullopt;
        at = end;
    }
    if (at == 0)
        return std::nullopt;
    return at + remover.size();
}

std::optional<std::string> XmlClearHead(std::string_view clear)
{
    if (clear.empty())
        return std::string();
    const std::optional<std::size_t> length = ClearHeadLength(clear);
    if (!length || *length != clear.size())
        return std::nullopt;
    std::string xml;
    for (std::size_t at = 0; at < clear.size() - kRemover.size();) {
        const std::string name = TagName(clear, at);
        const std::size_t end = TagEnd(clear, at);
        if (name != "title") {
            const std::optional<std::string> tag = XmlTag(clear.substr(at, end - at), true);
            if (!tag)
                return std::nullopt;
            xml.append(*tag);
            at = end;
            continue;
        }
        // The title's text, then its end tag in the start tag's spelling.
        const std::size_t titleEnd = TitleEnd(clear, at);
        const std::optional<std::string> tag = XmlTag(clear.substr(at, end - at), false);
        const std::size_t close = clear.rfind("</", titleEnd);
        std::string endTag = "</";
        endTag.append(clear.substr(at + 1, 5));
        endTag.append(">");
        if (!tag || clear.substr(close, titleEnd - close) != endTag || !XmlText(clear.substr(end, close - end)))
            return std::nullopt;
        xml.append(clear.substr(at, titleEnd - at));
        at = titleEnd;
    }
    xml.append(kXmlRemover);
    return xml;
}

std::string ClearHead(std::string_view head)
{
    std::vector<std::string_view> elements;
    const auto add = [&](std::string_view element) {
        if (std::find(elements.begin(), elements.end(), element) == elements.end())
            elements.push_back(element);
    };
    bool titled = false;
    for (std::size_t at = head.find('<'); at != std::string_view::npos; at = head.find('<', at + 1)) {
        if (head.substr(at).starts_with("<!--")) {
            const std::size_t end = HtmlCommentEnd(head, at);
            if (end == std::string_view::npos)
                break;
            at = end - 1;
            continue;
        }
        const std::string name = TagName(head, at);
        if (name.empty())
            continue;
        const std::size_t end = TagEnd(head, at);
        if (end == std::string_view::npos)
            break;
        const std::string_view tag = head.substr(at, end - at);
        if (name == "body" || name == "/head")
            break;
        if (name == "script" || name == "style" || name == "noscript" || name == "template" || name == "title" ||
            name == "textarea") {
            // Their text is no markup: up to the closing tag.
            std::size_t close = end;
            for (;;) {
                close = head.find("</", close);
                if (close == std::string_view::npos || TagName(head, close) == "/" + name)
                    break;
                close += 2;
            }
            if (close == std::string_view::npos)
                break;
            const std::size_t closeEnd = TagEnd(head, close);
            if (closeEnd == std::string_view::npos)
                break;
            if (name == "title" && !titled) {
                titled = true;
                add(head.substr(at, closeEnd - at));
            }
            at = closeEnd - 1;
            continue;
        }
        if ((name == "meta" && PreviewMeta(tag)) || (name == "link" && PreviewLink(tag)))
            add(tag);
        at = end - 1;
    }
    if (elements.empty())
        return {};
    std::string clear;
    for (const std::string_view element : elements)
        clear.append(element);
    clear.append(kRemover);
    return clear;
}

std::string ClearHead(TByteSource& page)
{
    std::string head(ClearHeadWindow, '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        const std::size_t more = page.ReadAt(got, head.data() + got, head.size() - got);
        if (more == 0)
            break;
        got += more;
    }
    head.resize(got);
    return ClearHead(std::string_view(head));
}

} // namespace vantrell
