// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Exception.h"
#include "Failure.h"
#include "LineList.h"
#include "PageFile.h"
#include "TempDir.h"
#include "ScriptPage.h"

namespace vantrell {
namespace {

using namespace std::literals;
using namespace test;

// Anything but a page of a layout this program writes is refused whole, where the classic restore alone would cut
// and decode it (a small plain page came back empty).
TEST(PageFile, DecryptRefusesFilesThatAreNotScriptPages)
{
    TTempDir dir;
    const std::string page = MakePageBytes("<p>hello</p>\n", TPageLayout::Classic, "x");
    const std::vector<std::string> files = {
        "",
        "<p>hello world</p>\r\n",
        "<p>hello</p>\r\n",                                  // what a page decrypts to
        "\xEF\xBB\xBF" + page,                               // a mark added in an editor
        page + "\r\n",                                       // a blank line added
        "\n" + page,
        "<SCRIPT>var Words=\"abc\r\n",                       // cut short
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(::testing::PrintToString(file));
        const std::string path = dir / "in.htm";
        WriteBytes(path, file);
        EXPECT_EQ(FailureOf([&] { RestorePageFile(path); }), "File " + path + " is not a script page.");
        EXPECT_EQ(ReadBytes(path), file);
    }
    // The line rules still apply to a page: LF or no line end, and NUL padding, are the same one line.
    for (const std::string& variant : {page.substr(0, page.size() - 2) + "\n", page.substr(0, page.size() - 2),
                                       page + "\0\0"s}) {
        WriteBytes(dir / "page.htm", variant);
        EXPECT_EQ(RestorePageFile(dir / "page.htm"), "<p>hello</p>\r\n");
    }
}

struct NulCase {
    std::string file;
    std::string failure;  // "" when the classic layout takes it
    std::string restored;
};

// Text after a NUL is refused by the classic layout, which would drop it; NULs that only pad the end go as
// before; the modern layout keeps every byte.
TEST(PageFile, ClassicEncryptRefusesTextAfterANulAndModernKeepsIt)
{
    TTempDir dir;
    const std::string path = dir / "in.txt";
    const std::string notText = "File " + path + " is not text: it holds NUL bytes, and the classic layout would "
                                                 "lose everything after the first one";
    const std::vector<NulCase> cases = {
        {"ab\0cd"s, notText, ""},
        {"\0x"s, notText, ""},
        {"\xFF\xFE<\0p\0>\0"s, "File " + path + " is UTF-16 text: the classic layout would lose everything after "
                                                "its first NUL byte", ""},
        {"\xFE\xFF\0<\0p"s, "File " + path + " is UTF-16 text: the classic layout would lose everything after "
                                             "its first NUL byte", ""},
        {"\xFF\xFE\0\0<\0\0\0"s, "File " + path + " is UTF-32 text: the classic layout would lose everything "
                                                  "after its first NUL byte", ""},
        {"abc\0\0\0"s, "", "abc\r\n"},
        {"abc\0"s, "", "abc\r\n"},
        {"abc", "", "abc\r\n"},
    };
    for (const NulCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.file));
        WriteBytes(path, c.file);
        std::string page;
        EXPECT_EQ(FailureOf([&] { page = MakePageFile(path, TPageLayout::Classic); }), c.failure);
        if (c.failure.empty()) {
            EXPECT_EQ(RestorePageBytes(page, "p"), c.restored);
        }
        const std::string modern = MakePageFile(path, TPageLayout::Modern);
        EXPECT_EQ(RestorePageBytes(modern, "p"), c.file);
    }
}

TEST(PageFile, ClassicPagesOfUndeclaredDoubleByteTextAreMendedAndOthersAreAsBefore)
{
    // Undeclared and not UTF-8: taken for GBK, so 倉 stays whole.
    EXPECT_EQ(MakePageBytes("\x82\x7D", TPageLayout::Classic, "x"), PagePrefix.data() + "\x82}%0D%0A"s +
                                                                        PageSuffix.data() + "\r\n");
    // Declared Big5 wins over the guess; UTF-8 has nothing to mend.
    EXPECT_EQ(MakePageBytes("<meta charset=big5>\xB3\x5C", TPageLayout::Classic, "x"),
              PagePrefix.data() + "%3Cmeta charset%3Dbig5%3E\xB3\\%0D%0A"s + PageSuffix.data() + "\r\n");
    EXPECT_EQ(MakePageBytes("\xB3\x5C", TPageLayout::Classic, "x", TDoubleByteSet::None),
              PagePrefix.data() + "\xB3%5C%0D%0A"s + PageSuffix.data() + "\r\n");
    const std::string worked = "x + y\r\n\xC4\xE3\xBA\xC3";
    EXPECT_EQ(MakePageBytes(worked, TPageLayout::Classic, "x"), JoinLines(MakeScriptPageFrom(SplitLines(worked))));
}

struct LimitCase {
    std::string file;
    std::vector<std::string> limits;
};

TEST(PageFile, ClassicLayoutLimitsNameWhatABrowserWouldShowDifferently)
{
    const std::string quirks = "its DOCTYPE is lost, so a browser shows it in quirks mode";
    const std::string mark = "its byte-order mark is shown as a character at the top of the page";
    const std::string guessed(GuessedSetLimit);
    const std::vector<LimitCase> cases = {
        {"<p>plain</p>", {}},
        {"\xEF\xBB\xBF<p>\xE4\xBD\xA0</p>", {mark}},
        {"<p>\xE4\xBD\xA0</p>", {}},
        {"\xEF\xBB\xBF <!-- x --><!doctype html><p>", {mark, quirks}},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\"><p>", {quirks}},
        // A declared set is kept: the browser reads the declaration in the text the classic page writes.
        {"<!DOCTYPE html><meta charset=utf-8>", {quirks}},
        {"<meta charset=gbk><p>\xC4\xE3</p>", {}},
        // A DOCTYPE that keeps the original in quirks mode loses nothing; one with another name does too.
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><p>", {}},
        {"<!doctype html public '-//W3C//DTD HTML 3.2 Final//EN'><p>", {}},
        {"<!DOCTYPE svg><p>", {}},
        // A '<' before the DOCTYPE's '>' belongs to its name, which is not html.
        {"<!DOCTYPE x<p><p>", {}},
        {"<!DOCTYPE\xD3\";go<SCRIPT>var Words=\"t.write(\n", {guessed}},
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">",
         {quirks}},
        {"<!DOCTYPE html SYSTEM \"about:legacy-compat\"><p>", {quirks}},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\"><p>\xA7\x5C</p>", {}},
        {"<p>\xC4\xE3</p>", {guessed}},
    };
    for (const LimitCase& c : cases)
        EXPECT_EQ(ClassicLayoutLimits(c.file), c.limits) << ::testing::PrintToString(c.file);
}

} // namespace
} // namespace vantrell
