#include "ScriptPage.h"

#include <algorithm>

#include "LargeBuffer.h"
#include "NMURL.h"
#include "RunSplit.h"

namespace vantrell {
namespace {

constexpr std::size_t kPrefixCut = 19;
constexpr std::size_t kSuffixCut = 44; // page suffix and the closing CR LF
constexpr std::string_view kLineEnd = "\r\n";

constexpr bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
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

TLineList MakeScriptPage(const std::string& path)
{
    return MakeScriptPageFrom(LoadLines(path));
}

TLineList RestorePage(const std::string& path)
{
    return RestorePageFrom(LoadLines(path));
}

TLineList MakeScriptPageFrom(TLineList loaded)
{
    const TNMURL codec;
    std::string page;
    unsigned lineEnds = 0;
    {
        const std::string text = loaded.TakeTextForm();
        // The page is built in place in one buffer: prefix, encoded text, suffix, closing line end.
        ReserveLarge(page, PagePrefix.size() + runsplit_detail::EncodedTextSize(text) + PageSuffix.size() +
                               kLineEnd.size());
        page.append(PagePrefix);
        // Each low run's encoding becomes body while it is still in the cache: the codec's '+' back to a plain
        // space. High runs hold neither '+' nor a line end.
        runsplit_detail::ForEachRun(text, page, [&codec, &lineEnds](std::string_view run, std::string& out) {
            const std::size_t mark = out.size();
            codec.AppendEncoded(run, out);
            lineEnds |= ToPlainSpaces(out.data() + mark, out.size() - mark);
        });
    }
    // CR and LF are dropped from the body; a sound encoding holds neither, so this pass almost never runs.
    if (lineEnds != 0) {
        char* body = page.data() + PagePrefix.size();
        page.resize(static_cast<std::size_t>(std::remove_if(body, page.data() + page.size(), IsLineEnd) -
                                             page.data()));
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
