// SPDX-License-Identifier: MIT
#include "PageCharset.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "CharClass.h"
#include "CharsetDetector.h"
#include "HtmlComment.h"

namespace vantrell {
namespace {

using chars::IsSpace;
using chars::StartsWithNoCase;
using chars::ToLower;

// A declaration that starts after this many bytes counts as none, and the page is then judged by
// its bytes.
constexpr std::size_t kPrescanBytes = 1024;

// A label as a declaration gives it: without surrounding spaces and quotes, cut at the first space or ';'.
std::string CleanLabel(std::string_view value)
{
    // Spaces and quotes are stripped in any mix, so both an attribute value and the rest of a
    // Content-Type value can be passed in. The result may be empty, which callers take as no
    // label.
    while (!value.empty() && (IsSpace(value.front()) || value.front() == '"' || value.front() == '\''))
        value.remove_prefix(1);
    std::size_t end = 0;
    while (end < value.size() && !IsSpace(value[end]) && value[end] != ';' && value[end] != '"' &&
           value[end] != '\'')
        ++end;
    return ToLower(value.substr(0, end));
}

// The charset named in a Content-Type value ("text/html; charset=gbk").
std::string CharsetFromContent(std::string_view content)
{
    const std::string lower = ToLower(content);
    // In "text/html; charset=gbk" the word is found at 11, so i becomes 18, the '=', and "gbk" is
    // what remains. Only the first "charset" is looked at: with no '=' after it, the result is
    // empty.
    const std::size_t at = lower.find("charset");
    if (at == std::string::npos)
        return {};
    std::size_t i = at + 7;
    while (i < lower.size() && IsSpace(lower[i]))
        ++i;
    if (i >= lower.size() || lower[i] != '=')
        return {};
    return CleanLabel(std::string_view(lower).substr(i + 1));
}

// One attribute of a tag, read from `i`; false at the tag's end.
bool NextAttribute(std::string_view s, std::size_t& i, std::string& name, std::string& value)
{
    while (i < s.size() && (IsSpace(s[i]) || s[i] == '/'))
        ++i;
    if (i >= s.size() || s[i] == '>')
        return false;
    const std::size_t nameStart = i;
    while (i < s.size() && !IsSpace(s[i]) && s[i] != '=' && s[i] != '>' && s[i] != '/')
        ++i;
    name = ToLower(s.substr(nameStart, i - nameStart));
    value.clear();
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    if (i >= s.size() || s[i] != '=')
        return true;
    ++i;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
        const char quote = s[i++];
        // A quote that is never closed takes the rest of `s` as the value and leaves `i` one past
        // the end, which is why callers and the checks above compare with >= or < and not with
        // equality.
        const std::size_t end = std::min(s.find(quote, i), s.size());
        value = s.substr(i, end - i);
        i = end + 1;
    } else {
        const std::size_t start = i;
        while (i < s.size() && !IsSpace(s[i]) && s[i] != '>')
            ++i;
        value = s.substr(start, i - start);
    }
    return true;
}

// The label a <meta> tag starting at `i` (just past "<meta") declares, if any.
std::string MetaCharset(std::string_view s, std::size_t& i)
{
    std::string name;
    std::string value;
    std::string charset;
    std::string content;
    bool httpEquiv = false;
    // The whole tag is read before anything is decided, since content may stand before http-equiv
    // and a charset attribute wins over both wherever it stands. It also leaves `i` at the tag's
    // end, where PrescanLabel goes on.
    while (NextAttribute(s, i, name, value)) {
        if (name == "charset" && charset.empty())
            charset = CleanLabel(value);
        else if (name == "http-equiv")
            httpEquiv = ToLower(value) == "content-type";
        else if (name == "content" && content.empty())
            content = value;
    }
    if (!charset.empty())
        return charset;
    return httpEquiv ? CharsetFromContent(content) : std::string();
}

// A simplified form of a browser's prescan: comments skipped, tags' attributes passed over, the first <meta>
// that names a charset wins.
std::string PrescanLabel(std::string_view head)
{
    std::size_t i = 0;
    while (i < head.size()) {
        const std::size_t lt = head.find('<', i);
        if (lt == std::string_view::npos)
            break;
        i = lt + 1;
        const std::string_view rest = head.substr(lt);
        if (rest.starts_with("<!--")) {
            const std::size_t end = HtmlCommentEnd(head, lt);
            if (end == std::string_view::npos)
                break;
            i = end;
        } else if (StartsWithNoCase(rest, "<meta") && rest.size() > 5 && (IsSpace(rest[5]) || rest[5] == '/')) {
            i = lt + 5;
            std::string label = MetaCharset(head, i);
            if (!label.empty())
                return label;
        } else {
            const std::size_t end = head.find('>', i);
            if (end == std::string_view::npos)
                break;
            i = end + 1;
        }
    }
    return {};
}

// Western text has its accented letters one by one among ASCII ones; a short East Asian text, which a detector may
// take for windows-1252, has its bytes beyond ASCII in pairs and runs.
bool MostHighBytesStandAlone(std::string_view bytes)
{
    std::size_t high = 0;
    std::size_t paired = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!chars::IsNonAscii(bytes[i]))
            continue;
        ++high;
        if ((i > 0 && chars::IsNonAscii(bytes[i - 1])) || (i + 1 < bytes.size() && chars::IsNonAscii(bytes[i + 1])))
            ++paired;
    }
    return 2 * paired <= high;
}

// 0x80 and 0xFF lead no character in any of these sets. In Shift_JIS 0xA0 to 0xDF are left out
// too, as half-width katakana there are single bytes.
constexpr bool IsLeadOf(unsigned char b, TDoubleByteSet set)
{
    switch (set) {
    case TDoubleByteSet::Gbk:
    case TDoubleByteSet::Big5:
        return b >= 0x81 && b <= 0xFE;
    case TDoubleByteSet::ShiftJis:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case TDoubleByteSet::None:
        break;
    }
    return false;
}

} // namespace

bool IsLeadByte(unsigned char b, TDoubleByteSet set) noexcept
{
    return IsLeadOf(b, set);
}

// The whole label must match, apart from letter case, so surrounding spaces or quotes have to be
// gone already. Any other label, "utf-8" included, gives None.
TDoubleByteSet DoubleByteSetOf(std::string_view label)
{
    static constexpr std::array<std::string_view, 10> gbk = {
        "gbk", "gb2312", "gb_2312", "gb_2312-80", "chinese", "csgb2312", "csiso58gb231280", "iso-ir-58", "x-gbk",
        "gb18030"};
    static constexpr std::array<std::string_view, 5> big5 = {"big5", "big5-hkscs", "cn-big5", "csbig5",
                                                             "x-x-big5"};
    static constexpr std::array<std::string_view, 8> shiftJis = {"shift_jis", "csshiftjis", "ms932", "ms_kanji",
                                                                 "shift-jis", "sjis", "windows-31j", "x-sjis"};
    const std::string lower = ToLower(label);
    const auto in = [&lower](const auto& names) { return std::find(names.begin(), names.end(), lower) != names.end(); };
    if (in(gbk))
        return TDoubleByteSet::Gbk;
    if (in(big5))
        return TDoubleByteSet::Big5;
    if (in(shiftJis))
        return TDoubleByteSet::ShiftJis;
    return TDoubleByteSet::None;
}

std::optional<TDoubleByteSet> FallbackSetNamed(std::string_view name)
{
    // "none" is tested first because DoubleByteSetOf answers None for an unknown name too; here
    // the first is a valid choice and the second gives nullopt.
    if (ToLower(name) == "none")
        return TDoubleByteSet::None;
    const TDoubleByteSet set = DoubleByteSetOf(name);
    if (set == TDoubleByteSet::None)
        return std::nullopt;
    return set;
}

TPageCharset FindPageCharset(std::string_view file, TDoubleByteSet fallback)
{
    return FindPageCharset(file, [file] { return IsValidUtf8(file); }, fallback);
}

// Gives the same verdict as one IsValidUtf8 over all pieces joined. Between calls `held_` is empty
// or holds an unfinished character of at most three bytes, starting with its lead byte. Once a
// piece fails, later ones are ignored.
void TUtf8Check::Add(std::string_view piece)
{
    if (!valid_ || piece.empty())
        return;
    if (!held_.empty()) {
        // At most three bytes are held; they end within the next four bytes, or the piece is short.
        const std::size_t take = std::min<std::size_t>(piece.size(), 4);
        held_.append(piece.substr(0, take));
        piece.remove_prefix(take);
        // `held_` must be emptied before the nested call, or that call would take this branch
        // again. If `joined` itself ends inside a character, its tail is held anew and goes in
        // front of the remaining piece.
        const std::string joined = std::exchange(held_, {});
        Add(joined);
        Add(piece);
        return;
    }
    // A lead byte among the last three whose character goes past the end waits for the next piece.
    std::size_t keep = 0;
    for (std::size_t k = 1; k <= std::min<std::size_t>(3, piece.size()); ++k) {
        const auto b = static_cast<unsigned char>(piece[piece.size() - k]);
        if (b < 0x80)
            break;
        if (b >= 0xC0) {
            // For a piece ending in E4 BD, k = 2 reaches E4, whose length 3 exceeds 2, so both
            // bytes wait. With E4 BD A0 the length equals k and nothing is held.
            const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            keep = length > k ? k : 0;
            break;
        }
    }
    valid_ = IsValidUtf8(piece.substr(0, piece.size() - keep));
    if (valid_)
        held_.assign(piece.substr(piece.size() - keep));
}

bool TUtf8Check::Valid() const
{
    // Bytes still held at the end are a character cut short, which makes the text invalid.
    return valid_ && held_.empty();
}

TPageCharset FindPageCharset(std::string_view file, const std::function<bool()>& wholeIsUtf8,
                             TDoubleByteSet fallback)
{
    return FindPageCharset(file, wholeIsUtf8, fallback, {});
}

TPageCharset FindPageCharset(std::string_view file, const std::function<bool()>& wholeIsUtf8,
                             TDoubleByteSet fallback, const std::function<std::optional<TPageCharset>()>& detect)
{
    if (file.starts_with("\xEF\xBB\xBF"))
        return {"utf-8", TCharsetSource::ByteOrderMark, TDoubleByteSet::None};
    if (file.starts_with("\xFE\xFF"))
        return {"utf-16be", TCharsetSource::ByteOrderMark, TDoubleByteSet::None};
    if (file.starts_with("\xFF\xFE"))
        return {"utf-16le", TCharsetSource::ByteOrderMark, TDoubleByteSet::None};
    std::string declared = PrescanLabel(file.substr(0, std::min(file.size(), kPrescanBytes)));
    if (!declared.empty()) {
        const TDoubleByteSet set = DoubleByteSetOf(declared);
        return {std::move(declared), TCharsetSource::Declaration, set};
    }
    if (wholeIsUtf8())
        return {"utf-8", TCharsetSource::Guess, TDoubleByteSet::None};
    if (detect)
        if (std::optional<TPageCharset> detected = detect())
            return *std::move(detected);
    const TSetGuess guess = detect ? TSetGuess::Default : TSetGuess::Named;
    switch (fallback) {
    case TDoubleByteSet::Gbk:
        return {"gbk", TCharsetSource::Guess, fallback, guess};
    case TDoubleByteSet::Big5:
        return {"big5", TCharsetSource::Guess, fallback, guess};
    case TDoubleByteSet::ShiftJis:
        return {"shift_jis", TCharsetSource::Guess, fallback, guess};
    case TDoubleByteSet::None:
        break;
    }
    return {"windows-1252", TCharsetSource::Guess, TDoubleByteSet::None, guess};
}

std::optional<TPageCharset> DetectedCharset(std::string_view bytes)
{
    // Measured on short pages: below this many bytes beyond ASCII the detectors name a set for one or two
    // characters that as often is wrong ("\xB9\xFA", GBK's 国, taken for windows-1252).
    constexpr std::size_t kFewestHighBytes = 8;
    if (static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), chars::IsNonAscii)) < kFewestHighBytes)
        return std::nullopt;
    const std::optional<std::string> name = DetectCharset(bytes);
    if (!name)
        return std::nullopt;
    struct TTaken {
        std::string_view name;  // the detector's, lower case
        std::string_view label; // the program's
        TDoubleByteSet set;
        bool singleByte = false;
    };
    // A browser reads gbk as GB18030 and euc-kr as its Windows extension (UHC), whose second bytes below 0x80
    // are letters, never escaped, so never cut.
    static constexpr TTaken kTaken[] = {
        {"gb18030", "gbk", TDoubleByteSet::Gbk},        {"gbk", "gbk", TDoubleByteSet::Gbk},
        {"gb2312", "gbk", TDoubleByteSet::Gbk},         {"big5", "big5", TDoubleByteSet::Big5},
        {"shift_jis", "shift_jis", TDoubleByteSet::ShiftJis}, {"euc-jp", "euc-jp", TDoubleByteSet::None},
        {"euc-kr", "euc-kr", TDoubleByteSet::None},     {"uhc", "euc-kr", TDoubleByteSet::None},
        {"windows-1252", "windows-1252", TDoubleByteSet::None, true},
        {"iso-8859-1", "windows-1252", TDoubleByteSet::None, true},
    };
    const std::string lower = ToLower(*name);
    for (const TTaken& taken : kTaken)
        if (taken.name == lower) {
            if (taken.singleByte && !MostHighBytesStandAlone(bytes))
                return std::nullopt;
            return TPageCharset{std::string(taken.label), TCharsetSource::Guess, taken.set, TSetGuess::Detected};
        }
    return std::nullopt;
}

bool IsSecondByteAt(std::string_view text, std::size_t pos, TDoubleByteSet set) noexcept
{
    if (set == TDoubleByteSet::None || pos == 0 || pos >= text.size())
        return false;
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (byte(pos) < 0x40 || byte(pos) > 0x7E)
        return false;
    // The byte before the high bytes ends a character in every valid text of these sets (an ASCII byte, or the
    // last byte of a character), so the characters are counted afresh from there.
    std::size_t i = pos;
    while (i > 0 && byte(i - 1) >= 0x80)
        --i;
    if (i == pos)
        return false;
    // With GBK, 41 82 5C and pos 2 start at i = 1, and the lead 82 steps to 3, pos + 1: 5C is a
    // second byte. In 81 82 5C the pair 81 82 steps from 0 to 2, so 5C stands alone.
    while (i < pos)
        i += IsLeadOf(byte(i), set) ? 2 : 1;
    return i == pos + 1;
}

} // namespace vantrell
