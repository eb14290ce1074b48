// SPDX-License-Identifier: MIT
// The whole-buffer page operations as they were before they became streams, kept only as the reference the
// stream is compared with: the same rules written the direct way.
#include "WholePageReference.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Exception.h"
#include "LargeBuffer.h"
#include "LineList.h"
#include "ModernPage.h"
#include "NMURL.h"
#include "PageFile.h"
#include "RunSplit.h"
#include "ScriptPage.h"

namespace vantrell::reference {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// RestorePageFrom cuts by position, as readers of this layout always have: it decodes first and only then cuts,
// so the cut cannot look for the prefix and suffix in the encoded page. Callers that must not accept just any
// file check the page's shape in front of it (PageFile.cpp).
constexpr std::size_t kPrefixCut = PagePrefix.size();
constexpr std::size_t kSuffixCut = PageSuffix.size() + kLineEnd.size();
static_assert(kPrefixCut == 19 && kSuffixCut == 44, "the classic page's cuts are fixed by its readers");

constexpr bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

constexpr bool IsLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A second byte (0x40 to 0x7E) that the codec would escape; a letter stays raw without any mending.
constexpr bool IsEscapedSecondByte(char c)
{
    return c >= 0x40 && c <= 0x7E && !IsLetterOrDigit(c);
}

// "%" and two upper-case hex digits, as the codec writes for bytes it does not keep.
void AppendEscape(char c, std::string& out)
{
    constexpr std::string_view kHex = "0123456789ABCDEF";
    const auto b = static_cast<unsigned char>(c);
    out.push_back('%');
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
}

// Turns every '+' of bytes[0, size) into a space; nonzero if a CR or LF is among them. Branch-free, so the
// compiler vectorises it.
unsigned ToPlainSpaces(char* bytes, std::size_t size)
{
    unsigned lineEnds = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        bytes[i] = c == '+' ? ' ' : c;
        lineEnds |= static_cast<unsigned>(IsLineEnd(c));
    }
    return lineEnds;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

void OldAppendPageBody(std::string_view text, const TPageCharset& charset, std::string& out)
{
    const TDoubleByteSet set = charset.set;
    const bool rawBackslash = charset.source != TCharsetSource::Guess;
    const TNMURL codec;
    const std::size_t bodyStart = out.size();
    unsigned lineEnds = 0;
    // Each low run's encoding becomes body while it is still in the cache. High runs hold neither '+' nor a line
    // end. Only a low run right after a high one can begin with a second byte.
    ForEachRun(text, out, [&](std::string_view run, std::string& o) {
        const std::size_t mark = o.size();
        if (set != TDoubleByteSet::None && run.data() != text.data() && IsEscapedSecondByte(run.front()) &&
            (rawBackslash || run.front() != '\\') &&
            IsSecondByteAt(text, static_cast<std::size_t>(run.data() - text.data()), set)) {
            o.push_back(run.front());
            run.remove_prefix(1);
            if (o.back() == '\\' && !run.empty() && IsLetterOrDigit(run.front())) {
                AppendEscape(run.front(), o);
                run.remove_prefix(1);
            }
        }
        codec.AppendEncoded(run, o);
        lineEnds |= ToPlainSpaces(o.data() + mark, o.size() - mark);
    });
    // A sound encoding holds no CR or LF, so this pass almost never runs.
    if (lineEnds != 0) {
        char* body = out.data() + bodyStart;
        out.resize(static_cast<std::size_t>(std::remove_if(body, out.data() + out.size(), IsLineEnd) - out.data()));
    }
}

TLineList OldMakeScriptPageFrom(TLineList loaded, const TPageCharset& charset)
{
    std::string page;
    {
        const std::string text = loaded.TakeTextForm();
        // The page is built in place in one buffer: prefix, body, suffix, closing line end. A mended body is
        // never longer than the plain one.
        ReserveLarge(page, PagePrefix.size() + EncodedTextSize(text) + PageSuffix.size() + kLineEnd.size());
        page.append(PagePrefix);
        OldAppendPageBody(text, charset, page);
    }
    page.append(PageSuffix);
    page.append(kLineEnd);
    // One line: no CR, LF or NUL inside, closed by CR LF.
    return AdoptTextForm(std::move(page));
}

TLineList OldRestorePageFrom(TLineList loaded)
{
    const TNMURL codec;
    std::string decoded;
    {
        const std::string text = loaded.TakeTextForm();
        decoded = DecodeText<TNMURL>(text, codec);
    }
    // Cut at the first NUL and normalise line ends before cutting by position.
    std::string form = SplitLines(std::move(decoded)).TakeTextForm();
    if (form.size() <= kPrefixCut)
        form.clear();
    else
        form.erase(0, kPrefixCut);
    if (form.size() >= kSuffixCut)
        form.resize(form.size() - kSuffixCut);
    // The cuts keep the inside in text form; only a line end cut in two at either edge needs the split again.
    if (form.empty() || (form.front() != '\n' && form.back() == '\n'))
        return AdoptTextForm(std::move(form));
    return SplitLines(std::move(form));
}

// `asXml`: in the wrapper for a page a browser may read as XML.
std::string OldMakeModernPage(std::string_view file, const TPageCharset& found, bool asXml)
{
    std::string page;
    std::string_view text = file;
    const bool mark = text.starts_with(kByteOrderMark);
    if (mark)
        text.remove_prefix(kByteOrderMark.size());
    // An undeclared page's XML declaration names the set it is declared in.
    TPageCharset charset = found;
    const std::string xml = XmlDeclarationEncoding(text);
    if (charset.source == TCharsetSource::Guess && !xml.empty())
        charset = {xml, TCharsetSource::Declaration, DoubleByteSetOf(xml)};
    const std::string_view head = asXml ? XmlPrologHead(text) : DoctypeHead(text);
    const std::string label = SafeLabel(charset.label);
    // Declared again where the original declared its set, and where the program chose a double-byte set for a
    // page that declares none; the body is then written for a browser reading it in that set.
    const bool guessedDoubleByte = charset.source == TCharsetSource::Guess && charset.set != TDoubleByteSet::None;
    const bool declare = (charset.source == TCharsetSource::Declaration || guessedDoubleByte) && !label.empty();
    TPageCharset bodyCharset = charset;
    if (guessedDoubleByte)
        bodyCharset.source = TCharsetSource::Declaration;

    ReserveLarge(page, kByteOrderMark.size() + head.size() + label.size() + 32 + XhtmlModernRoot.size() +
                           XhtmlModernPrefix.size() + EncodedTextSize(text) + XhtmlModernSuffix.size() +
                           kLineEnd.size());
    if (mark)
        page.append(kByteOrderMark);
    page.append(head);
    if (asXml)
        page.append(XhtmlModernRoot);
    if (declare) {
        page.append(asXml ? "<meta charset=\"" : "<META charset=\"");
        page.append(label);
        page.append(asXml ? "\"/>" : "\">");
    }
    page.append(asXml ? XhtmlModernPrefix : ModernPrefix);
    OldAppendPageBody(text, bodyCharset, page);
    page.append(asXml ? XhtmlModernSuffix : ModernSuffix);
    page.append(kLineEnd);
    return page;
}

std::optional<std::string> OldRestoreModernPage(std::string_view page, std::string_view prefix,
                                                std::string_view suffix)
{
    // The page's own CR LF, or what an editor or git left of it: LF, CR or nothing.
    std::size_t tail = suffix.size();
    if (page.ends_with(kLineEnd))
        tail += 2;
    else if (page.ends_with('\r') || page.ends_with('\n'))
        tail += 1;
    if (page.size() < prefix.size() + tail ||
        page.substr(page.size() - tail, suffix.size()) != suffix)
        return std::nullopt;
    // The head ahead of the prefix is short, so the prefix is looked for from the front; should the head hold the
    // prefix's text itself (in a comment), the body then holds a quote and the last quote before the suffix,
    // which a body never holds, marks the real one.
    const std::size_t bodyEnd = page.size() - tail;
    std::size_t prefixAt = page.substr(0, bodyEnd).find(prefix);
    if (prefixAt == std::string_view::npos)
        return std::nullopt;
    std::string_view body = page.substr(prefixAt + prefix.size(), bodyEnd - prefixAt - prefix.size());
    if (!IsCleanBody(body)) {
        const std::size_t quote = page.substr(0, bodyEnd).rfind('"');
        if (quote + 1 < prefix.size() ||
            page.substr(quote + 1 - prefix.size(), prefix.size()) != prefix)
            return std::nullopt;
        body = page.substr(quote + 1, bodyEnd - quote - 1);
        if (!IsCleanBody(body))
            return std::nullopt;
    }

    std::string file;
    ReserveLarge(file, kByteOrderMark.size() + body.size());
    if (page.starts_with(kByteOrderMark))
        file.append(kByteOrderMark);
    AppendDecodedText<TNMURL>(body, TNMURL(), file);
    return file;
}

// A modern page in the wrapper this version writes or in the ones earlier versions wrote, which still read back.
std::optional<std::string> OldRestoreModernPage(std::string_view page)
{
    if (std::optional<std::string> file = OldRestoreModernPage(page, ModernPrefix, ModernSuffix))
        return file;
    if (std::optional<std::string> file = OldRestoreModernPage(page, ModernPrefix, IconlessModernSuffix))
        return file;
    if (std::optional<std::string> file = OldRestoreModernPage(page, XhtmlModernPrefix, XhtmlModernSuffix))
        return file;
    return OldRestoreModernPage(page, FormerModernPrefix, FormerModernSuffix);
}


bool HasTextAfterNul(std::string_view file)
{
    const std::size_t nul = file.find('\0');
    return nul != std::string_view::npos && file.find_first_not_of('\0', nul) != std::string_view::npos;
}

bool IsClassicPage(const TLineList& lines)
{
    if (lines.Count() != 1)
        return false;
    const std::string_view line = lines.Line(0);
    return line.size() >= PagePrefix.size() + PageSuffix.size() && line.starts_with(PagePrefix) &&
           line.ends_with(PageSuffix);
}

} // namespace

std::string MakePageBytes(std::string file, TPageLayout layout, const std::string& name, TDoubleByteSet fallback)
{
    const TPageCharset charset = FindPageCharset(file, fallback);
    if (layout == TPageLayout::Modern)
        return OldMakeModernPage(file, charset, MayReadAsXml(name, file));
    if (HasTextAfterNul(file))
        throw Exception(NotTextMessage(name, file));
    return OldMakeScriptPageFrom(SplitLines(std::move(file)), charset).TakeTextForm();
}

std::string RestorePageBytes(std::string page, const std::string& name)
{
    if (std::optional<std::string> file = OldRestoreModernPage(page))
        return std::move(*file);
    TLineList lines = SplitLines(std::move(page));
    if (!IsClassicPage(lines))
        throw Exception(NotScriptPageMessage(name));
    return OldRestorePageFrom(std::move(lines)).TakeTextForm();
}

std::optional<TPageLayout> FindPageLayout(std::string_view page)
{
    if (OldRestoreModernPage(page))
        return TPageLayout::Modern;
    if (IsClassicPage(SplitLines(std::string(page))))
        return TPageLayout::Classic;
    return std::nullopt;
}

} // namespace vantrell::reference
