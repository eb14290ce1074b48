#include "ModernPage.h"

#include "PageStream.h"

namespace vantrell {
namespace {

constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool StartsWithNoCase(std::string_view s, std::string_view upperPrefix)
{
    if (s.size() < upperPrefix.size())
        return false;
    for (std::size_t i = 0; i < upperPrefix.size(); ++i) {
        const char c = s[i] >= 'a' && s[i] <= 'z' ? static_cast<char>(s[i] - 'a' + 'A') : s[i];
        if (c != upperPrefix[i])
            return false;
    }
    return true;
}

} // namespace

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
    std::string label(declaration.substr(i + 1, end - i - 1));
    for (char& c : label)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return label;
}

std::string_view DoctypeHead(std::string_view text)
{
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--")) {
            const std::size_t end = text.find("-->", i + 4);
            if (end == std::string_view::npos)
                return {};
            i = end + 3;
        } else if (rest.starts_with("<?")) {
            const std::size_t end = text.find('>', i + 2);
            if (end == std::string_view::npos)
                return {};
            i = end + 1;
        } else if (StartsWithNoCase(rest, "<!DOCTYPE")) {
            const std::size_t end = text.find('>', i);
            return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
        } else {
            return {};
        }
    }
}

bool DoctypeHeadSettled(std::string_view text)
{
    constexpr std::string_view kComment = "<!--";
    constexpr std::string_view kInstruction = "<?";
    constexpr std::string_view kDoctype = "<!DOCTYPE";
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        const std::string_view rest = text.substr(i);
        if (rest.starts_with(kComment)) {
            const std::size_t end = text.find("-->", i + 4);
            if (end == std::string_view::npos)
                return false;
            i = end + 3;
            continue;
        }
        if (rest.starts_with(kInstruction)) {
            const std::size_t end = text.find('>', i + 2);
            if (end == std::string_view::npos)
                return false;
            i = end + 1;
            continue;
        }
        if (StartsWithNoCase(rest, kDoctype))
            return text.find('>', i) != std::string_view::npos;
        // A start too short to tell from a comment, an instruction or a DOCTYPE (an empty one included) may still
        // become one.
        const bool mayBeComment = (rest.size() < kComment.size() && kComment.starts_with(rest)) ||
                                  (rest.size() < kInstruction.size() && kInstruction.starts_with(rest));
        const bool mayBeDoctype = rest.size() < kDoctype.size() && StartsWithNoCase(rest, kDoctype.substr(0, rest.size()));
        return !mayBeComment && !mayBeDoctype;
    }
}

std::string MakeModernPage(std::string_view file, const TPageCharset& charset)
{
    TViewSource source(file);
    return MakePageString(source, {},
                          {.layout = TPageLayout::Modern,
                           .fallback = TDoubleByteSet::None,
                           .blockSize = DefaultStreamBlock,
                           .charset = charset,
                           .watch = {}});
}

std::optional<std::string> RestoreModernPage(std::string_view page)
{
    TViewSource source(page);
    if (FindPageLayout(source) != TPageLayout::Modern)
        return std::nullopt;
    return RestorePageString(source, {});
}

} // namespace vantrell
