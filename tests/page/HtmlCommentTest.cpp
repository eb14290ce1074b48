// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ClearHead.h"
#include "HtmlComment.h"
#include "PageCharset.h"
#include "PageHead.h"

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

// Every rule that passes over comments ends them where the browser does: what follows a comment that has ended is
// markup (a DOCTYPE that sets the mode, a <meta> that declares the set, a <title> a preview reads), and what
// follows one that has not is still inside it, up to a later "-->".
TEST(HtmlComment, EveryRuleThatSkipsCommentsEndsThemAlike)
{
    const struct {
        std::string_view comment;
        bool ends;
    } cases[] = {
        {"<!-- a -->", true}, {"<!---->", true},   {"<!-->", true},      {"<!--->", true},
        {"<!-- a --!>", true}, {"<!-- a --->", true}, {"<!-- <!-->", true}, {"<!--!>", false},
        {"<!---!>", false},   {"<!-- a -- >", false}, {"<!-- a --!->", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.comment));
        const std::string comment(c.comment);
        // Closed further on in any case, so that the rule that sees no end there reads on to a plain "-->".
        const std::string doctype = comment + "<!DOCTYPE html>--><p>x";
        EXPECT_EQ(DoctypeHead(doctype), c.ends ? comment + "<!DOCTYPE html>" : "");
        const TPageCharset set = FindPageCharset(comment + "<meta charset=big5>--><p>\xC4\xE3");
        EXPECT_EQ(set.label, c.ends ? "big5" : "gbk");
        EXPECT_EQ(set.source, c.ends ? TCharsetSource::Declaration : TCharsetSource::Guess);
        const std::string clear = ClearHead("<head>" + comment + "<title>T</title>--></head>");
        EXPECT_EQ(clear.find("<title>T</title>") != std::string::npos, c.ends) << clear;
    }
    // One that runs to the end may still end in the bytes to come; the DOCTYPE head waits for them.
    EXPECT_FALSE(DoctypeHeadSettled("<!--"));
    EXPECT_FALSE(DoctypeHeadSettled("<!---"));
    EXPECT_FALSE(DoctypeHeadSettled("<!-- a --!"));
    EXPECT_TRUE(DoctypeHeadSettled("<!--><p>"));
}

} // namespace
} // namespace vantrell
