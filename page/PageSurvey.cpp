// SPDX-License-Identifier: MIT
#include "PageSurvey.h"

#include <algorithm>
#include <limits>

#include "ByteScan.h"
#include "ModernPage.h"
#include "PageBlocks.h"
#include "ScriptPage.h"

namespace vantrell {
namespace {

constexpr std::size_t kHeadKept = PagePrefix.size();
constexpr std::size_t kTailKept = LongestModernSuffix + kLineEnd.size();

// `kept` followed by `block`, cut to its last `n` bytes.
void KeepLast(std::string& kept, std::string_view block, std::size_t n)
{
    if (block.size() >= n) {
        kept.assign(block.substr(block.size() - n));
        return;
    }
    kept.append(block);
    if (kept.size() > n)
        kept.erase(0, kept.size() - n);
}

} // namespace

// With n = 5 and j = 2, the last three bytes of `recent` come first, then block[0] and block[1].
// `recent` keeps at most 64 bytes, so a larger n could come back short.
std::string TPageSurvey::Before(std::string_view block, std::size_t j, std::size_t n) const
{
    if (j >= n)
        return std::string(block.substr(j - n, n));
    const std::size_t from = recent.size() - std::min(recent.size(), n - j);
    return recent.substr(from) + std::string(block.substr(0, j));
}

void TPageSurvey::Add(std::string_view block)
{
    if (head.size() < kHeadKept)
        head.append(block.substr(0, kHeadKept - head.size()));
    ForEachMatch<'"', '\r', '\n', '\0', '+'>(block, 0, [&](std::size_t j) {
        const char c = block[j];
        const std::uint64_t at = size + j;
        if (c == '"') {
            beforeLast = last;
            const auto ends = [&](std::string_view prefix) {
                return Before(block, j, prefix.size() - 1) == prefix.substr(0, prefix.size() - 1);
            };
            const TWrapper prefix = ends(ModernPrefix)         ? TWrapper::Modern
                                    : ends(XhtmlModernPrefix)  ? TWrapper::Xhtml
                                    : ends(FormerModernPrefix) ? TWrapper::Former
                                                               : TWrapper::None;
            last = TQuote{at, prefix, true};
            return;
        }
        if (last)
            last->cleanAfter = false;
        if (c == '+' || nul)
            return;
        if (!suffixAtStop)
            suffixAtStop = Before(block, j, PageSuffix.size()) == PageSuffix;
        if (c == '\0') {
            nul = at;
        } else if (!lineEnd) {
            lineEnd = at;
            lineEndCr = c == '\r';
        } else if (c == '\n' && lineEndCr && at == *lineEnd + 1) {
            lfAfterCr = true;
        }
    });
    size += block.size();
    KeepLast(recent, block, 64);
    KeepLast(tail, block, kTailKept);
}

std::size_t TSurveyingSource::ReadAt(std::uint64_t offset, char* buffer, std::size_t size)
{
    if (offset > survey_.size)
        SurveyTo(offset);
    if (Stop() && offset >= *Stop())
        return 0;
    std::size_t got = page_.ReadAt(offset, buffer, size);
    if (offset <= survey_.size && offset + got > survey_.size)
        survey_.Add(std::string_view(buffer + (survey_.size - offset), offset + got - survey_.size));
    if (Stop() && offset + got > *Stop())
        got = static_cast<std::size_t>(*Stop() - offset);
    return got;
}

void TSurveyingSource::Finish() { SurveyTo(std::numeric_limits<std::uint64_t>::max()); }

std::optional<std::uint64_t> TSurveyingSource::Stop() const
{
    if (!toLineEnd_)
        return std::nullopt;
    if (survey_.lineEnd && survey_.nul)
        return std::min(*survey_.lineEnd, *survey_.nul);
    return survey_.lineEnd ? survey_.lineEnd : survey_.nul;
}

void TSurveyingSource::SurveyTo(std::uint64_t end)
{
    TBlockReader reader(page_, blockSize_, survey_.size, end);
    for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next())
        survey_.Add(block);
}

TPageSurvey SurveyPage(TByteSource& page, std::size_t blockSize)
{
    TPageSurvey survey;
    TBlockReader reader(page, blockSize);
    for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next())
        survey.Add(block);
    return survey;
}

} // namespace vantrell
