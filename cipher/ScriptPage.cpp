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
    {
        const std::string text = loaded.TakeTextForm();
        // The page is built in place in one buffer: prefix, encoded text, suffix, closing line end.
        ReserveLarge(page, PagePrefix.size() + runsplit_detail::EncodedTextSize(text) + PageSuffix.size() +
                               kLineEnd.size());
        page.append(PagePrefix);
        AppendEncodedText(text, codec, page);
    }
    // Body: the codec's '+' back to a plain space; CR and LF dropped. A sound encoding holds neither, so the
    // pass that drops them runs only if one is seen; the first pass has no branches and vectorises.
    char* body = page.data() + PagePrefix.size();
    const std::size_t bodySize = page.size() - PagePrefix.size();
    unsigned lineEnds = 0;
    for (std::size_t i = 0; i < bodySize; ++i) {
        const char c = body[i];
        body[i] = c == '+' ? ' ' : c;
        lineEnds |= static_cast<unsigned>(c == '\r') | static_cast<unsigned>(c == '\n');
    }
    if (lineEnds != 0)
        page.resize(static_cast<std::size_t>(std::remove_if(body, body + bodySize, IsLineEnd) - page.data()));
    page.append(PageSuffix);
    page.append(kLineEnd);
    // Already in text form (one line, no CR, LF or NUL inside), so the list takes the buffer over.
    return SplitLines(std::move(page));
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
    return SplitLines(std::move(form));
}

} // namespace vantrell
