#include "ScriptPage.h"

#include <algorithm>

#include "LargeBuffer.h"
#include "NMURL.h"
#include "RunSplit.h"

namespace vantrell {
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

} // namespace

// Whether a byte right after `high` (bytes of a high run, the run's earlier bytes given by `due` as the state
// they leave) would be the second byte of a double-byte character: the characters are counted afresh after the
// last byte below 0x80, as IsSecondByteAt does.
static bool TrailDueAfter(bool due, std::string_view high, TDoubleByteSet set)
{
    std::size_t i = high.size();
    while (i > 0 && static_cast<unsigned char>(high[i - 1]) >= 0x80)
        --i;
    if (i > 0)
        due = false;
    for (; i < high.size(); ++i)
        due = due ? false : IsLeadByte(static_cast<unsigned char>(high[i]), set);
    return due;
}

TPageBodyWriter::TPageBodyWriter(const TPageCharset& charset)
    : set_(charset.set), rawBackslash_(charset.source != TCharsetSource::Guess)
{
}

void TPageBodyWriter::Add(std::string_view piece, std::string& out)
{
    if (piece.empty())
        return;
    const TNMURL codec;
    const std::size_t bodyStart = out.size();
    unsigned lineEnds = 0;
    const bool continuesLow = started_ && !endsHigh_;
    // Each low run's encoding becomes body while it is still in the cache. High runs hold neither '+' nor a line
    // end. Only a low run right after a high one can begin with a second byte.
    ForEachRun(piece, out, [&](std::string_view run, std::string& o) {
        const std::size_t mark = o.size();
        const std::size_t at = static_cast<std::size_t>(run.data() - piece.data());
        const bool touchesEnd = at + run.size() == piece.size();
        if (at == 0 && continuesLow) {
            if (escapeLetter_ && IsLetterOrDigit(run.front())) {
                AppendEscape(run.front(), o);
                run.remove_prefix(1);
            }
        } else if (set_ != TDoubleByteSet::None && (at != 0 || started_) && IsEscapedSecondByte(run.front()) &&
                   (rawBackslash_ || run.front() != '\\') &&
                   TrailDueAfter(trailDue_, piece.substr(0, at), set_)) {
            o.push_back(run.front());
            run.remove_prefix(1);
            if (o.back() == '\\' && !run.empty() && IsLetterOrDigit(run.front())) {
                AppendEscape(run.front(), o);
                run.remove_prefix(1);
            }
            escapeLetter_ = o.back() == '\\' && run.empty() && touchesEnd;
            codec.AppendEncoded(run, o);
            lineEnds |= ToPlainSpaces(o.data() + mark, o.size() - mark);
            return;
        }
        escapeLetter_ = false;
        codec.AppendEncoded(run, o);
        lineEnds |= ToPlainSpaces(o.data() + mark, o.size() - mark);
    });
    // A sound encoding holds no CR or LF, so this pass almost never runs.
    if (lineEnds != 0) {
        char* body = out.data() + bodyStart;
        out.resize(static_cast<std::size_t>(std::remove_if(body, out.data() + out.size(), IsLineEnd) - out.data()));
    }
    const bool high = IsHigh(piece.back());
    trailDue_ = set_ != TDoubleByteSet::None && TrailDueAfter(trailDue_, piece, set_);
    if (high)
        escapeLetter_ = false;
    endsHigh_ = high;
    started_ = true;
}

void AppendPageBody(std::string_view text, const TPageCharset& charset, std::string& out)
{
    TPageBodyWriter(charset).Add(text, out);
}

TLineList MakeScriptPage(const std::string& path)
{
    return MakeScriptPageFrom(LoadLines(path));
}

TLineList RestorePage(const std::string& path)
{
    return RestorePageFrom(LoadLines(path));
}

TLineList MakeScriptPageFrom(TLineList loaded, const TPageCharset& charset)
{
    std::string page;
    {
        const std::string text = loaded.TakeTextForm();
        // The page is built in place in one buffer: prefix, body, suffix, closing line end. A mended body is
        // never longer than the plain one.
        ReserveLarge(page, PagePrefix.size() + EncodedTextSize(text) + PageSuffix.size() + kLineEnd.size());
        page.append(PagePrefix);
        AppendPageBody(text, charset, page);
    }
    page.append(PageSuffix);
    page.append(kLineEnd);
    // One line: no CR, LF or NUL inside, closed by CR LF.
    return AdoptTextForm(std::move(page));
}

TLineList RestorePageFrom(TLineList loaded)
{
    const TNMURL codec;
    std::string decoded;
    {
        const std::string text = loaded.TakeTextForm();
        decoded = DecodeText(text, codec);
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

} // namespace vantrell
