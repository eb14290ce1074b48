#include "ModernPage.h"

#include "LargeBuffer.h"
#include "NMURL.h"
#include "RunSplit.h"
#include "ScriptPage.h"

namespace vantrell {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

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

// Only the characters a charset label is made of, so the copied declaration can hold no markup.
std::string SafeLabel(std::string_view label)
{
    std::string out;
    for (const char c : label)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' ||
            c == '.' || c == ':')
            out.push_back(c);
    return out;
}

} // namespace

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
        } else if (StartsWithNoCase(rest, "<!DOCTYPE")) {
            const std::size_t end = text.find('>', i);
            return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
        } else {
            return {};
        }
    }
}

std::string MakeModernPage(std::string_view file, const TPageCharset& charset)
{
    std::string page;
    std::string_view text = file;
    const bool mark = text.starts_with(kByteOrderMark);
    if (mark)
        text.remove_prefix(kByteOrderMark.size());
    const std::string_view head = DoctypeHead(text);
    const std::string label = SafeLabel(charset.label);
    const bool declare = charset.source == TCharsetSource::Declaration && !label.empty();

    ReserveLarge(page, kByteOrderMark.size() + head.size() + label.size() + 32 + ModernPrefix.size() +
                           EncodedTextSize(text) + ModernSuffix.size() + kLineEnd.size());
    if (mark)
        page.append(kByteOrderMark);
    page.append(head);
    if (declare) {
        page.append("<META charset=\"");
        page.append(label);
        page.append("\">");
    }
    page.append(ModernPrefix);
    AppendPageBody(text, charset, page);
    page.append(ModernSuffix);
    page.append(kLineEnd);
    return page;
}

std::optional<std::string> RestoreModernPage(std::string_view page)
{
    const std::size_t tail = ModernSuffix.size() + kLineEnd.size();
    if (page.size() < ModernPrefix.size() + tail || !page.ends_with(kLineEnd) ||
        page.substr(page.size() - tail, ModernSuffix.size()) != ModernSuffix)
        return std::nullopt;
    // A body holds no double quote, so the last one before the suffix closes the prefix.
    const std::size_t bodyEnd = page.size() - tail;
    const std::size_t quote = page.substr(0, bodyEnd).rfind('"');
    if (quote == std::string_view::npos || quote + 1 < ModernPrefix.size())
        return std::nullopt;
    const std::size_t bodyStart = quote + 1;
    if (page.substr(bodyStart - ModernPrefix.size(), ModernPrefix.size()) != ModernPrefix)
        return std::nullopt;
    const std::string_view body = page.substr(bodyStart, bodyEnd - bodyStart);
    if (body.find_first_of(std::string_view("\r\n\0+", 4)) != std::string_view::npos)
        return std::nullopt;

    std::string file;
    ReserveLarge(file, kByteOrderMark.size() + body.size());
    if (page.starts_with(kByteOrderMark))
        file.append(kByteOrderMark);
    AppendDecodedText(body, TNMURL(), file);
    return file;
}

} // namespace vantrell
