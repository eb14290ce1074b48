// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "HtmlComment.h"

namespace vantrell {
namespace {

// Where the HTML tokenizer's comment states end each comment: the text after the end, or npos for none.
TEST(HtmlComment, EndsWhereTheHtmlTokenizerEndsIt)
{
    constexpr auto kNone = std::string_view::npos;
    const struct {
        std::string_view text;
        std::size_t end;
    } cases[] = {
        {"<!-- a -->b", 10},
        {"<!---->b", 7},           // empty, its dashes shared by start and end
        {"<!-->b", 5},             // abrupt: ended by the start's '>'
        {"<!--->b", 6},            // abrupt, after one more dash
        {"<!-- a --!>b", 11},      // "--!>" ends it too
        {"<!----!>b", 8},
        {"<!-- a --->b", 11},      // more dashes before '>'
        {"<!-- a ---->b", 12},
        {"<!-- a --!-->b", 13},    // "--!" not followed by '>' goes on, and "-->" ends it
        {"<!-- a -- >b", kNone},   // a space between the dashes and '>'
        {"<!-- a - ->", kNone},
        {"<!--!>b", kNone},        // '!' and '>' right after the start: text
        {"<!---!>b", kNone},
        {"<!-- <!-- -->b", 13},    // no nesting
        {"<!-- a", kNone},         // to the end of the text
        {"<!--", kNone},
        {"<!---", kNone},
        {"<!-- a --", kNone},
        {"<!-- a --!", kNone},
        {"x<!-- a -->b", 11},      // from where it starts
    };
    for (const auto& c : cases) {
        const std::size_t at = c.text.find("<!--");
        EXPECT_EQ(HtmlCommentEnd(c.text, at), c.end) << c.text;
    }
}

} // namespace
} // namespace vantrell
