// SPDX-License-Identifier: MIT
#include "HtmlComment.h"

#include <algorithm>

namespace vantrell {

std::size_t HtmlCommentEnd(std::string_view text, std::size_t at)
{
    std::size_t i = at + 4;
    // "<!-->" and "<!--->": the tokenizer's comment start and start-dash states end on '>'.
    if (i < text.size() && text[i] == '>')
        return i + 1;
    if (i + 1 < text.size() && text[i] == '-' && text[i + 1] == '>')
        return i + 2;
    // Otherwise two dashes, then '>' or "!>", with any further dashes between ("--->" ends too). The start's own
    // dashes count only as above.
    for (std::size_t dashes = text.find("--", i); dashes != std::string_view::npos; dashes = text.find("--", dashes + 1)) {
        std::size_t j = dashes + 2;
        while (j < text.size() && text[j] == '-')
            ++j;
        if (j < text.size() && text[j] == '>')
            return j + 1;
        if (j + 1 < text.size() && text[j] == '!' && text[j + 1] == '>')
            return j + 2;
        dashes = std::max(dashes, j - 2);
    }
    return std::string_view::npos;
}

} // namespace vantrell
