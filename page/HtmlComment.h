// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

namespace vantrell {

// Where a comment that starts at `at` (text[at] begins "<!--") ends as a browser's HTML reading ends it: just past
// "-->" or "--!>", or past "<!-->" and "<!--->", which end at once. npos when the comment runs to the end of the
// text (a browser ends it there; a scanner that sees more may yet find its end). Meant for every rule that passes
// over comments, so that each reads them as the browser does.
std::size_t HtmlCommentEnd(std::string_view text, std::size_t at);

} // namespace vantrell
