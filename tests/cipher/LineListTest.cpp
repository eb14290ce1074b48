/*
 * Checks how text is cut into lines and joined again. Splitting drops the line ends and whatever
 * follows a NUL, while joining closes each line with CR LF, so the joined form can differ from the
 * input. The cases compare both the lines and the joined text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LineList.h"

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
    // The s suffix keeps the bytes after an embedded NUL, which a plain literal would lose. LF CR
    // counts as two ends, so "a\n\rb" has an empty line in the middle, while CR LF is one.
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

// The 1000 lines of 14 bytes are far too long for a string's inline storage, so an equal data
// pointer shows that the buffer was moved and not copied.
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
    // Splitting the joined text must give the empty middle line back too.
    EXPECT_EQ(LinesOf(SplitLines(JoinLines(list))), LinesOf(list));
}

} // namespace
} // namespace vantrell
