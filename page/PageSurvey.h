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
    // The last two quotes; whether the bytes before one are the modern prefix, and whether no CR, LF, NUL or '+'
    // follows it.
    struct TQuote {
        std::uint64_t at = 0;
        bool endsPrefix = false;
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

} // namespace vantrell
