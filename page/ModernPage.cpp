// SPDX-License-Identifier: MIT
#include "ModernPage.h"

#include <utility>

#include "ClearHead.h"
#include "PageBlocks.h"
#include "PageBody.h"
#include "PageDecode.h"
#include "PageHead.h"
#include "PageStream.h"
#include "PageSurvey.h"

namespace vantrell {
namespace {

// The last bytes that tell a modern page: its suffix and the line end an editor may leave after it.
constexpr std::size_t kTail = LongestModernSuffix + kLineEnd.size();

} // namespace

void MakeModernStream(TByteSource& file, TPageOut& out, const TMakeStreamOptions& options,
                      const TPageCharset& found, std::string_view head, bool xml)
{
    const bool mark = head.starts_with(kByteOrderMark);
    const std::string_view text = mark ? head.substr(kByteOrderMark.size()) : head;
    const TPageCharset charset = OriginalCharset(found, text);
    // The page carries the original's mark and high bytes, so only a set the original or the program declared is
    // declared again: a browser would otherwise guess from the script page, nearly all ASCII, and take it for its
    // locale's set. The body is then read in that set, as for a declared one.
    const std::string label = DeclaredLabel(charset, true, false);
    std::string& page = out.Bytes();
    if (mark) {
        page.append(kByteOrderMark);
        WatchBlock(options, kByteOrderMark, false);
    }
    const bool declare = !label.empty();
    if (xml) {
        page.append(XmlPrologHead(text));
        page.append(XhtmlModernRoot);
        if (declare) {
            page.append("<meta charset=\"");
            page.append(label);
            page.append("\"/>");
        }
    } else {
        page.append(DoctypeHead(text));
        if (declare) {
            page.append("<META charset=\"");
            page.append(label);
            page.append("\">");
        }
    }
    if (options.clearHead)
        page.append(ClearHead(file));
    page.append(xml ? XhtmlModernPrefix : ModernPrefix);
    TBlockReader reader(file, options.blockSize, mark ? kByteOrderMark.size() : 0);
    TPageCharset bodyCharset = charset;
    if (declare)
        bodyCharset.source = TCharsetSource::Declaration;
    TPageBodyWriter body(bodyCharset);
    for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next()) {
        WatchBlock(options, block, false);
        body.Add(block, out.Bytes());
        out.Pass();
    }
    WatchBlock(options, {}, true);
    out.Bytes().append(xml ? XhtmlModernSuffix : ModernSuffix);
    out.Bytes().append(kLineEnd);
}

namespace {

using TWrapper = TPageSurvey::TWrapper;

struct TWrapperText {
    TWrapper wrapper;
    std::string_view prefix;
    std::string_view suffix;
};
// A prefix goes only with its own suffix: no version wrote one wrapper's start with the other's end.
constexpr TWrapperText kWrappers[] = {{TWrapper::Modern, ModernPrefix, ModernSuffix},
                                      {TWrapper::Modern, ModernPrefix, IconlessModernSuffix},
                                      {TWrapper::Xhtml, XhtmlModernPrefix, XhtmlModernSuffix},
                                      {TWrapper::Former, FormerModernPrefix, FormerModernSuffix}};

// The wrapper whose suffix `tail` ends with, but for a line end of the page's own; nothing when it ends so with
// neither.
const TWrapperText* WrapperAtEnd(std::string_view tail)
{
    const std::string_view rest = tail.substr(0, tail.size() - TrailingLineEnd(tail));
    for (const TWrapperText& wrapper : kWrappers)
        if (rest.ends_with(wrapper.suffix))
            return &wrapper;
    return nullptr;
}

// Where the modern page's body ends: right before its suffix, which only a line end of the page's own may
// follow. Nothing when the page does not end so.
std::optional<std::uint64_t> ModernBodyEnd(const TPageSurvey& survey)
{
    const TWrapperText* wrapper = WrapperAtEnd(survey.tail);
    if (!wrapper)
        return std::nullopt;
    return survey.size - TrailingLineEnd(survey.tail) - wrapper->suffix.size();
}

} // namespace

bool IsModernPage(const TPageSurvey& survey)
{
    const std::optional<std::uint64_t> bodyEnd = ModernBodyEnd(survey);
    return bodyEnd && survey.beforeLast && survey.beforeLast->endsPrefix == WrapperAtEnd(survey.tail)->wrapper &&
           survey.beforeLast->cleanAfter && survey.last && survey.last->at == *bodyEnd;
}

// Whether the page's last bytes are known to rule out the modern layout, read without a pass over the page; false
// also when the source cannot tell its size.
bool EndsNotModern(TFrontCache& page)
{
    const std::optional<std::uint64_t> size = page.Size();
    if (!size)
        return false;
    if (*size < FormerModernSuffix.size())
        return true;
    const std::optional<std::string_view> tail = page.Tail(kTail);
    if (!tail)
        return false;
    return WrapperAtEnd(*tail) == nullptr;
}

namespace {

// The original of the modern page whose body is [from, to): the mark where the page starts with one, and the
// body decoded.
void RestoreBody(TByteSource& page, bool mark, std::uint64_t from, std::uint64_t to, TPageOut& out,
                 std::size_t blockSize)
{
    WithGuess(out, [&](bool guess) {
        if (mark)
            out.Bytes().append(kByteOrderMark);
        DecodeRange(
            page, from, to, {}, blockSize,
            [&out](std::string_view decoded) {
                out.Bytes().append(decoded);
                out.Pass();
            },
            guess);
    });
}

} // namespace

void RestoreModernStream(TByteSource& page, const TPageSurvey& survey, TByteSink& file, std::size_t blockSize)
{
    TPageOut out(file, blockSize);
    RestoreBody(page, survey.head.starts_with(kByteOrderMark), survey.beforeLast->at + 1, *ModernBodyEnd(survey), out,
                blockSize);
    out.Flush();
}

TModernGuess RestoreModernGuessed(TFrontCache& page, TPageSurvey& survey, TByteSink& file, std::size_t blockSize)
{
    const std::optional<std::uint64_t> size = page.Size();
    if (!file.Rewindable() || !size)
        return TModernGuess::NotTried;
    const std::optional<std::string_view> tail = page.Tail(kTail);
    if (!tail)
        return TModernGuess::NotTried;
    const TWrapperText* wrapper = WrapperAtEnd(*tail);
    const std::size_t prefix = wrapper ? page.Front().find(wrapper->prefix) : std::string_view::npos;
    if (prefix == std::string_view::npos)
        return TModernGuess::NotTried;
    const std::uint64_t from = prefix + wrapper->prefix.size();
    const std::uint64_t suffix = TrailingLineEnd(*tail) + wrapper->suffix.size();
    if (*size < from + suffix)
        return TModernGuess::NotTried;
    TSurveyingSource surveyed(page, survey, blockSize, false);
    TPageOut out(file, blockSize);
    RestoreBody(surveyed, page.Front().starts_with(kByteOrderMark), from, *size - suffix, out, blockSize);
    surveyed.Finish();
    if (!IsModernPage(survey) || survey.beforeLast->at + 1 != from) {
        out.Rewind();
        return TModernGuess::Surveyed;
    }
    out.Flush();
    return TModernGuess::Restored;
}

} // namespace vantrell
