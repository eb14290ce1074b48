// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ByteStream.h"

namespace vantrell {

// What decides a page's layout, gathered in one pass; each layout's recogniser reads it (IsClassicPage in
// ScriptPage.h, IsModernPage in ModernPage.h).
struct TPageSurvey {
    std::uint64_t size = 0;
    std::string head; // the first bytes, as many as the classic prefix
    std::string tail; // the last bytes, as many as the modern suffix and a line end
    std::string recent; // the last bytes before the block in hand
    std::optional<std::uint64_t> lineEnd; // the first CR or LF before any NUL
    bool lineEndCr = false;
    bool lfAfterCr = false; // an LF right after that first line end, a CR
    std::optional<std::uint64_t> nul;
    std::optional<bool> suffixAtStop; // whether the page suffix ends right before the first CR, LF or NUL
    // The last two quotes; which of the modern prefixes the bytes before one are, if any, and whether no CR, LF,
    // NUL or '+' follows it.
    enum class TWrapper : unsigned char { None, Modern, Xhtml, Former };
    struct TQuote {
        std::uint64_t at = 0;
        TWrapper endsPrefix = TWrapper::None;
        bool cleanAfter = true;
    };
    std::optional<TQuote> last;
    std::optional<TQuote> beforeLast;

    void Add(std::string_view block);

private:
    // The `n` bytes before block[j], or fewer at the start of the page.
    std::string Before(std::string_view block, std::size_t j, std::size_t n) const;
};

TPageSurvey SurveyPage(TByteSource& page, std::size_t blockSize);

// A page whose every byte read through this also goes through the survey, once and in order, whichever reads
// reach it (a read past what was surveyed surveys the gap first), the rest of the page at Finish: restoring it then
// needs no pass of its own to survey it. With `toLineEnd` its bytes end at its first CR, LF or NUL, where a
// classic page's line ends.
class TSurveyingSource final : public TByteSource {
public:
    TSurveyingSource(TByteSource& page, TPageSurvey& survey, std::size_t blockSize, bool toLineEnd)
        : page_(page), survey_(survey), blockSize_(blockSize), toLineEnd_(toLineEnd)
    {
    }
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;
    // Surveys what no read reached.
    void Finish();

private:
    std::optional<std::uint64_t> Stop() const;
    void SurveyTo(std::uint64_t end);

    TByteSource& page_;
    TPageSurvey& survey_;
    std::size_t blockSize_;
    bool toLineEnd_;
};

} // namespace vantrell
