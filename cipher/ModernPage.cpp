#include "ModernPage.h"

#include <cstdint>
#include <cstring>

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

// Nonzero in a byte's high bit where `word` has a byte equal to `value`'s: the classic test for a zero byte.
constexpr std::uint64_t BytesEqual(std::uint64_t word, unsigned char value)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    const std::uint64_t x = word ^ (kOnes * value);
    return (x - kOnes) & ~x & (kOnes << 7);
}

// True when `body` holds none of the bytes a body never holds: CR, LF, NUL, '+' and '"'. Eight bytes a step, as
// a decrypt reads the whole page through it.
bool IsCleanBody(std::string_view body)
{
    std::size_t i = 0;
    std::uint64_t bad = 0;
    for (; i + 8 <= body.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, body.data() + i, 8);
        bad |= BytesEqual(word, '\r') | BytesEqual(word, '\n') | BytesEqual(word, 0) | BytesEqual(word, '+') |
               BytesEqual(word, '"');
    }
    for (; i < body.size(); ++i) {
        const char c = body[i];
        bad |= static_cast<std::uint64_t>(c == '\r' || c == '\n' || c == '\0' || c == '+' || c == '"');
    }
    return bad == 0;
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

bool DoctypeHeadSettled(std::string_view text)
{
    constexpr std::string_view kComment = "<!--";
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
        if (StartsWithNoCase(rest, kDoctype))
            return text.find('>', i) != std::string_view::npos;
        // A start too short to tell from a comment or a DOCTYPE (an empty one included) may still become one.
        const bool mayBeComment = rest.size() < kComment.size() && kComment.starts_with(rest);
        const bool mayBeDoctype = rest.size() < kDoctype.size() && StartsWithNoCase(rest, kDoctype.substr(0, rest.size()));
        return !mayBeComment && !mayBeDoctype;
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
    // The head ahead of the prefix is short, so the prefix is looked for from the front; should the head hold the
    // prefix's text itself (in a comment), the body then holds a quote and the last quote before the suffix,
    // which a body never holds, marks the real one.
    const std::size_t bodyEnd = page.size() - tail;
    std::size_t prefixAt = page.substr(0, bodyEnd).find(ModernPrefix);
    if (prefixAt == std::string_view::npos)
        return std::nullopt;
    std::string_view body = page.substr(prefixAt + ModernPrefix.size(), bodyEnd - prefixAt - ModernPrefix.size());
    if (!IsCleanBody(body)) {
        const std::size_t quote = page.substr(0, bodyEnd).rfind('"');
        if (quote + 1 < ModernPrefix.size() ||
            page.substr(quote + 1 - ModernPrefix.size(), ModernPrefix.size()) != ModernPrefix)
            return std::nullopt;
        body = page.substr(quote + 1, bodyEnd - quote - 1);
        if (!IsCleanBody(body))
            return std::nullopt;
    }

    std::string file;
    ReserveLarge(file, kByteOrderMark.size() + body.size());
    if (page.starts_with(kByteOrderMark))
        file.append(kByteOrderMark);
    AppendDecodedText(body, TNMURL(), file);
    return file;
}

} // namespace vantrell
