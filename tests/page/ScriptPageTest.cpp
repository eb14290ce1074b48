// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Exception.h"
#include "LineList.h"
#include "RandomBytes.h"
#include "TempDir.h"
#include "PageFile.h"
#include "PageText.h"
#include "ScriptPage.h"

namespace vantrell {
namespace {

using namespace std::literals;
using namespace test;

const std::string kFixtures = VANTRELL_CIPHER_FIXTURES;

// The page file made from a file of these bytes.
std::string PageOf(const std::string& bytes)
{
    return JoinLines(MakeScriptPageFrom(SplitLines(bytes)));
}

// The file restored from a page file of these bytes.
std::string RestoredOf(const std::string& bytes)
{
    return JoinLines(RestorePageFrom(SplitLines(bytes)));
}

TEST(ScriptPage, WorkedExampleByteForByteThroughFiles)
{
    TTempDir dir;
    const std::string expectedPage = ReadBytes(kFixtures + "/worked-example.page.htm");
    ASSERT_EQ(expectedPage.size(), 86u) << "fixture missing or changed";

    SaveLines(MakeScriptPage(kFixtures + "/worked-example.txt"), dir / "page.htm");
    EXPECT_EQ(ReadBytes(dir / "page.htm"), expectedPage);

    SaveLines(RestorePage(dir / "page.htm"), dir / "restored.txt");
    EXPECT_EQ(ReadBytes(dir / "restored.txt"), "x + y\r\n\xC4\xE3\xBA\xC3\r\n");
}

struct BodyCase {
    std::string file;
    std::string body;
    std::string restored;
};

TEST(ScriptPage, BodyHoldsTheEncodedTextFormAndRestoresToIt)
{
    const std::vector<BodyCase> cases = {
        {"", "", ""},
        {"a", "a%0D%0A", "a\r\n"},
        {"a\nb", "a%0D%0Ab%0D%0A", "a\r\nb\r\n"},
        {"a\rb\r", "a%0D%0Ab%0D%0A", "a\r\nb\r\n"},
        {"a\n\rb", "a%0D%0A%0D%0Ab%0D%0A", "a\r\n\r\nb\r\n"},
        {"ab\0cd\r\n"s, "ab%0D%0A", "ab\r\n"},
        {"50% + 1", "50%25 %2B 1%0D%0A", "50% + 1\r\n"},
        {"\xC4\xE3" "a", "\xC4\xE3" "a%0D%0A", "\xC4\xE3" "a\r\n"},
        {"\xEF\xBB\xBF<p>", "\xEF\xBB\xBF%3Cp%3E%0D%0A", "\xEF\xBB\xBF<p>\r\n"},
        {"a\x7F" "b", "a\x7F" "b%0D%0A", "a\x7F" "b\r\n"},
        {"\x81\x40", "\x81%40%0D%0A", "\x81\x40\r\n"},
        {"say \"hi\" \\ ~", "say %22hi%22 %5C %7E%0D%0A", "say \"hi\" \\ ~\r\n"},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.file));
        const std::string page = PageOf(c.file);
        EXPECT_EQ(page, ClassicPage(c.body));
        EXPECT_EQ(RestoredOf(page), c.restored);
    }
}

struct RestoreCase {
    std::string file;
    std::string restored;
};

// Nothing checks what is cut: the first 19 bytes go, then the last 44 if that many remain.
TEST(RestorePage, CutsAnyFileByPositionAfterDecoding)
{
    const std::string sixty(60, 'x');
    const std::vector<RestoreCase> cases = {
        {"", ""},
        {"hello world", ""},                                      // 13-byte text form
        {std::string(17, 'h'), ""},                               // exactly 19
        {std::string(18, 'h'), "\r\n"},                           // 20: a lone LF remains
        {std::string(20, 'h'), "h\r\n"},
        {sixty, sixty.substr(19) + "\r\n"},                       // 62: under 44 left, nothing more goes
        {std::string(61, 'y'), ""},                               // 63: 44 left, all of them go
        {std::string(19, 'p') + "a+b%41" + std::string(42, 's'), "a bA\r\n"},
        {std::string(19, 'p') + "ab\r\n" + std::string(41, 's'), "ab\r\n"},  // the end cut splits a CR LF
        {std::string(18, 'p') + "\r\nab\r\n" + std::string(60, 's'), // a lone LF first, the last line cut open
         "\r\nab\r\n" + std::string(18, 's') + "\r\n"},
        {ClassicPage("ab%00cd"), "ab\r\n"},                              // NUL cut, then 44 fewer than remain
        {ClassicPage("a%zz"), "a%zz\r\n"},                               // the run with the bad escape stays as it was
        {ClassicPage("line%0Done%0D%0A\xC4\xE3%0A"), "line\r\none\r\n\xC4\xE3\r\n"},
    };
    for (const RestoreCase& c : cases)
        EXPECT_EQ(RestoredOf(c.file), c.restored) << ::testing::PrintToString(c.file);
}

// A NUL decoded in the body drops the suffix with it, so the cut at the end takes bytes of the text instead.
TEST(RestorePage, NulInBodyCutsTextBeforeTheEndCut)
{
    const std::string text(100, 't');
    EXPECT_EQ(RestoredOf(ClassicPage(text + "%00")), text.substr(0, 100 - 42) + "\r\n");
}

TEST(ScriptPage, PagesOfMissingFilesFailToOpen)
{
    TTempDir dir;
    const std::string missing = dir / "missing.htm";
    for (auto operation : {&MakeScriptPage, &RestorePage}) {
        try {
            operation(missing);
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Cannot open file " + missing);
        }
    }
}

TEST(ScriptPage, SeededRandomFilesMakeOneLinePagesThatRestoreToTheirTextForm)
{
    std::mt19937 rng(424242);
    std::uniform_int_distribution<std::size_t> length(0, 300);
    for (int round = 0; round < 3000; ++round) {
        const std::string file = round % 2 == 0
            ? testing::RandomBytes(rng, length(rng))
            : testing::RandomFrom(rng, "%+ \r\n\"\\a\x7E\x7F\xC4"s + (round % 4 == 1 ? "\0"s : "z"s), length(rng));
        SCOPED_TRACE(::testing::PrintToString(file));
        const TLineList page = MakeScriptPageFrom(SplitLines(file));
        ASSERT_EQ(page.Count(), 1u);
        const std::string_view line = page.Line(0);
        const std::string_view body =
            line.substr(PagePrefix.size(), line.size() - PagePrefix.size() - PageSuffix.size());
        ASSERT_EQ(body.find_first_of("\"\\+\r\n\0"sv), std::string_view::npos);
        ASSERT_EQ(RestoredOf(JoinLines(page)), SplitLines(file).TextForm());
    }
}

} // namespace
} // namespace vantrell
