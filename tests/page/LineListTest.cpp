// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "LineList.h"
#include "TextForm.h"

namespace vantrell {
namespace {

using namespace std::string_literals;

std::vector<std::string> LinesOf(const TLineList& list)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.Count(); ++i)
        lines.emplace_back(list.Line(i));
    return lines;
}

struct SplitCase {
    std::string text;
    std::vector<std::string> lines;
    std::string textForm;
};

TEST(SplitLines, EndsLinesAtCrLfLoneCrOrLoneLfAndStopsAtNul)
{
    const std::vector<SplitCase> cases = {
        {"", {}, ""},
        {"\0abc\r\n"s, {}, ""},
        {"a", {"a"}, "a\r\n"},
        {"a\r\nb\r\n", {"a", "b"}, "a\r\nb\r\n"},
        {"a\r\nb", {"a", "b"}, "a\r\nb\r\n"},
        {"a\nb", {"a", "b"}, "a\r\nb\r\n"},
        {"a\rb\r", {"a", "b"}, "a\r\nb\r\n"},
        {"a\n\rb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {"a\r\r\nb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {"\r\n", {""}, "\r\n"},
        {"\n\n", {"", ""}, "\r\n\r\n"},
        {"\r", {""}, "\r\n"},
        {"ab\0cd\r\n"s, {"ab"}, "ab\r\n"},
        {"ab\r\0\n"s, {"ab"}, "ab\r\n"},
        {"x + y\r\n\xC4\xE3\xBA\xC3", {"x + y", "\xC4\xE3\xBA\xC3"}, "x + y\r\n\xC4\xE3\xBA\xC3\r\n"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        const TLineList list = SplitLines(c.text);
        EXPECT_EQ(LinesOf(list), c.lines);
        EXPECT_EQ(JoinLines(list), c.textForm);
    }
}

// The line rules read literally: a line runs to the next CR or LF; one CR, then one LF, is skipped after it.
std::string ObviousTextForm(const std::string& text)
{
    const std::string counted = text.substr(0, text.find('\0'));
    std::string form;
    std::size_t i = 0;
    while (i < counted.size()) {
        while (i < counted.size() && counted[i] != '\r' && counted[i] != '\n')
            form += counted[i++];
        form += "\r\n";
        if (i < counted.size() && counted[i] == '\r')
            ++i;
        if (i < counted.size() && counted[i] == '\n')
            ++i;
    }
    return form;
}

// Calls `test` with every text of up to `longest` bytes from a, CR, LF, a high byte and NUL; stops at the first
// fatal failure.
template <typename Test>
void ForEachMixOfLineEnds(std::size_t longest, Test test)
{
    const std::string alphabet = "a\r\n\xC4\0"s;
    for (std::size_t length = 0; length <= longest; ++length) {
        std::size_t combinations = 1;
        for (std::size_t k = 0; k < length; ++k)
            combinations *= alphabet.size();
        for (std::size_t code = 0; code < combinations; ++code) {
            std::string core;
            for (std::size_t k = 0, rest = code; k < length; ++k, rest /= alphabet.size())
                core += alphabet[rest % alphabet.size()];
            test(core);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

// Every mix of line-end bytes and NUL up to seven long, each padded on both sides past a vector's width, so that
// a text which only looks like its own text form (a lone CR or LF anywhere, the last line unclosed, a NUL
// between sound lines) is caught wherever that byte falls.
TEST(SplitLines, AgreesWithTheLineRulesOnEveryShortMixOfLineEnds)
{
    ForEachMixOfLineEnds(7, [](const std::string& core) {
        for (const std::string& text : {core, std::string(37, 'x') + "\r\n" + core,
                                        core + std::string(40, 'y') + "\r\n"}) {
            ASSERT_EQ(JoinLines(SplitLines(text)), ObviousTextForm(text)) << ::testing::PrintToString(text);
        }
    });
}

// The writer over such mixes cut in two at every place, and byte by byte: a piece already in text form is
// handed on as it is, so a CR that ends one piece and the LF or other byte that starts the next must still come
// out as the whole text's form.
TEST(TextFormWriter, GivesTheWholeTextsFormWhereverItsPiecesAreCut)
{
    const auto formOf = [](const std::vector<std::string_view>& pieces) {
        TTextFormWriter form;
        std::string out;
        for (const std::string_view piece : pieces)
            out.append(form.Add(piece));
        out.append(form.End());
        return out;
    };
    ForEachMixOfLineEnds(5, [&](const std::string& core) {
        for (const std::string& text : {core, "x\r\n" + core + "y\r\n", "x\r" + core + "\ny",
                                        std::string(37, 'x') + "\r\n" + core + std::string(40, 'y') + "\r\n"}) {
            const std::string expected = ObviousTextForm(text);
            const std::string_view view = text;
            for (std::size_t cut = 0; cut <= text.size(); ++cut)
                ASSERT_EQ(formOf({view.substr(0, cut), view.substr(cut)}), expected)
                    << ::testing::PrintToString(text) << " cut at " << cut;
            std::vector<std::string_view> bytes;
            for (std::size_t i = 0; i < text.size(); ++i)
                bytes.push_back(view.substr(i, 1));
            ASSERT_EQ(formOf(bytes), expected) << ::testing::PrintToString(text) << " byte by byte";
        }
    });
}

TEST(SplitLines, TakesOverTextAlreadyInTextForm)
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "line of text\r\n";
    const char* const buffer = text.data();
    const TLineList list = SplitLines(std::move(text));
    EXPECT_EQ(list.TextForm().data(), buffer);
    EXPECT_EQ(list.Count(), 1000u);
}

TEST(LineList, AddedLinesReadBackAndJoin)
{
    TLineList list;
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(JoinLines(list), "");
    list.Add("first");
    list.Add("");
    list.Add("\xC4\xE3 third");
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"first", "", "\xC4\xE3 third"}));
    EXPECT_EQ(JoinLines(list), "first\r\n\r\n\xC4\xE3 third\r\n");
    EXPECT_EQ(LinesOf(SplitLines(JoinLines(list))), LinesOf(list));
}

} // namespace
} // namespace vantrell
