// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LineList.h"
#include "ModernPage.h"
#include "PageFile.h"
#include "RandomBytes.h"
#include "PageText.h"
#include "ScriptPage.h"
#include "SizelessSource.h"
#include "PageStream.h"

namespace vantrell {
namespace {

using namespace std::literals;
using test::ClassicPage;

std::string ClassicPageOf(const std::string& file, const TPageCharset& charset)
{
    return JoinLines(MakeScriptPageFrom(SplitLines(file), charset));
}

TPageCharset Declared(TDoubleByteSet set)
{
    return {"declared", TCharsetSource::Declaration, set};
}

TPageCharset Guessed(TDoubleByteSet set)
{
    return {"guessed", TCharsetSource::Guess, set};
}

struct MendCase {
    std::string file;
    TPageCharset charset;
    std::string splitBody;   // the layout as it always was
    std::string mendedBody;  // the character whole
};

// A character whose second byte is below 0x80 reaches the body whole, and the page still restores byte for byte
// through the unchanged classic restore.
TEST(ClassicLayout, SplitCharactersOfDoubleByteSetsStayWholeAndRestore)
{
    const std::vector<MendCase> cases = {
        {"\x82\x7D\x83\x7C\x83\x5E", Guessed(TDoubleByteSet::Gbk),                 // 倉億僞
         "\x82%7D\x83%7C\x83%5E%0D%0A", "\x82}\x83|\x83^%0D%0A"},
        {"\xB3\x5C\xA5\x5C\xBB\x5C", Declared(TDoubleByteSet::Big5),                // 許功蓋
         "\xB3%5C\xA5%5C\xBB%5C%0D%0A", "\xB3\\\xA5\\\xBB\\%0D%0A"},
        {"\x83\x5C\x95\x5C\x8E\xA6", Declared(TDoubleByteSet::ShiftJis),            // ソ表示
         "\x83%5C\x95%5C\x8E\xA6%0D%0A", "\x83\\\x95\\\x8E\xA6%0D%0A"},
        // After a raw backslash a letter or digit is escaped, so no reading of the page meets "\u" or "\x".
        {"\xB3\x5Cux1 ", Declared(TDoubleByteSet::Big5), "\xB3%5Cux1 %0D%0A", "\xB3\\%75x1 %0D%0A"},
        {"\xB3\x5C" "9", Declared(TDoubleByteSet::Big5), "\xB3%5C9%0D%0A", "\xB3\\%39%0D%0A"},
        // A guessed set keeps its backslash escaped: a browser guessing otherwise would swallow a raw one.
        {"\xB3\x5C\xB3\x7E", Guessed(TDoubleByteSet::Big5), "\xB3%5C\xB3%7E%0D%0A", "\xB3%5C\xB3~%0D%0A"},
        {"\x81\x81\x40", Declared(TDoubleByteSet::Gbk), "\x81\x81%40%0D%0A", "\x81\x81%40%0D%0A"},  // "@" alone
        {"\xB1\x5C", Declared(TDoubleByteSet::ShiftJis), "\xB1%5C%0D%0A", "\xB1%5C%0D%0A"},  // katakana, "\\"
        {"\x95\x32\x82\x36", Declared(TDoubleByteSet::Gbk), "\x95" "2\x82" "6%0D%0A",
         "\x95" "2\x82" "6%0D%0A"},  // four bytes
    };
    for (const MendCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.file));
        EXPECT_EQ(ClassicPageOf(c.file, {}), ClassicPage(c.splitBody));
        const std::string mended = ClassicPageOf(c.file, c.charset);
        EXPECT_EQ(mended, ClassicPage(c.mendedBody));
        EXPECT_EQ(JoinLines(RestorePageFrom(SplitLines(mended))), c.file + "\r\n");
    }
}

// Text of ASCII and GB2312 characters (both bytes from 0xA1) has nothing to mend: the page is the same bytes
// whichever set is named.
TEST(ClassicLayout, PagesWithoutSplitCharactersAreByteForByteUnchanged)
{
    std::mt19937 rng(1010);
    std::uniform_int_distribution<int> pick(0, 5);
    std::uniform_int_distribution<int> high(0xA1, 0xFE);
    std::uniform_int_distribution<int> ascii(0x01, 0x7F);
    for (int round = 0; round < 500; ++round) {
        std::string file;
        for (int i = 0; i < 200; ++i) {
            if (pick(rng) < 2) {
                file.push_back(static_cast<char>(high(rng)));
                file.push_back(static_cast<char>(high(rng)));
            } else {
                file.push_back(static_cast<char>(ascii(rng)));
            }
        }
        const std::string plain = ClassicPageOf(file, {});
        for (TDoubleByteSet set : {TDoubleByteSet::Gbk, TDoubleByteSet::Big5})
            ASSERT_EQ(ClassicPageOf(file, Declared(set)), plain) << ::testing::PrintToString(file);
    }
}

// Every byte comes back, whatever the file holds and whichever set its characters are read in.
TEST(ModernLayout, SeededRandomFilesRoundTripExactly)
{
    std::mt19937 rng(20261215);
    std::uniform_int_distribution<std::size_t> length(0, 400);
    const std::string alphabet = "\0\r\n \"\\+%<>!-aZ9\x7F\x81\xB3\x5C\x40\xEF\xBB\xBF"s;
    const TDoubleByteSet sets[] = {TDoubleByteSet::None, TDoubleByteSet::Gbk, TDoubleByteSet::Big5,
                                   TDoubleByteSet::ShiftJis};
    for (int round = 0; round < 4000; ++round) {
        std::string file = round % 2 == 0 ? testing::RandomBytes(rng, length(rng))
                                          : testing::RandomFrom(rng, alphabet, length(rng));
        if (round % 5 == 0)
            file = "\xEF\xBB\xBF" + file;
        if (round % 7 == 0)
            file = "<!-- c --> <!doctype html>" + file;
        SCOPED_TRACE(::testing::PrintToString(file));
        const TPageCharset charset = FindPageCharset(file, sets[round % 4]);
        const std::string page = MakeModernPage(file, charset);
        ASSERT_EQ(FindPageLayout(page), TPageLayout::Modern);
        ASSERT_EQ(RestoreModernPage(page), file);
    }
}

TEST(ModernLayout, ModeAndCharsetStayAheadOfTheScriptAndTheBodyHoldsNoMarkup)
{
    const std::string file = "\xEF\xBB\xBF<!DOCTYPE html>\n<html><title>t</title>\r\n<p>a\0b</p>\r"s;
    const std::string page = MakeModernPage(file, FindPageCharset(file));
    const std::string head = "\xEF\xBB\xBF<!DOCTYPE html>"s + std::string(ModernPrefix);
    ASSERT_TRUE(page.starts_with(head));
    const std::string_view body(page.data() + head.size(), page.size() - head.size() - ModernSuffix.size() - 2);
    EXPECT_EQ(body, "%3C%21DOCTYPE html%3E%0A%3Chtml%3E%3Ctitle%3Et%3C%2Ftitle%3E%0D%0A%3Cp%3Ea%00b%3C%2Fp%3E%0D");
    EXPECT_TRUE(page.ends_with(std::string(ModernSuffix) + "\r\n"));

    // A declared set is declared again ahead of the script; the HTML 4.01 DOCTYPE keeps its line break.
    const std::string declared = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"\n"
                                 "  \"http://www.w3.org/TR/html4/strict.dtd\"><meta charset=\"GBK\">\x82\x7D";
    const std::string page2 = MakeModernPage(declared, FindPageCharset(declared));
    EXPECT_TRUE(page2.starts_with(std::string(DoctypeHead(declared)) + "<META charset=\"gbk\">" +
                                  std::string(ModernPrefix)));
    EXPECT_NE(page2.find("\x82}"), std::string::npos) << "the character reaches the page whole";
    EXPECT_EQ(RestoreModernPage(page2), declared);

    // A head that holds the prefix's own text is no prefix.
    const std::string tricky = "<!-- <SCRIPT>var Page=\" --><!DOCTYPE html><p>\"x\"</p>";
    const std::string page3 = MakeModernPage(tricky, FindPageCharset(tricky));
    EXPECT_EQ(FindPageLayout(page3), TPageLayout::Modern);
    EXPECT_EQ(RestoreModernPage(page3), tricky);

    // Nothing ahead of the script when there is nothing to keep.
    EXPECT_TRUE(MakeModernPage("<p>x", FindPageCharset("<p>x")).starts_with(ModernPrefix));
}

TEST(PageLayout, EachLayoutIsToldByItsOwnBytes)
{
    const std::string classic = ClassicPageOf("<p>x</p>", {});
    const std::string modern = MakeModernPage("<p>x</p>", FindPageCharset("<p>x</p>"));
    EXPECT_EQ(FindPageLayout(classic), TPageLayout::Classic);
    EXPECT_EQ(FindPageLayout(modern), TPageLayout::Modern);
    const std::vector<std::string> neither = {
        "",
        "<p>x</p>\r\n",
        "\xEF\xBB\xBF" + classic,                               // a mark added in an editor
        classic + "\r\n",                                        // a blank line added
        classic.substr(0, classic.size() - 3) + "\r\n",          // the suffix cut
        modern + "\r\n",                                         // a blank line added
        modern + "\n",
        std::string(ModernPrefix) + "a\"b" + std::string(ModernSuffix) + "\r\n",  // a quote in the body
        std::string(ModernPrefix) + "a+b" + std::string(ModernSuffix) + "\r\n",
        std::string(ModernPrefix) + "a\nb" + std::string(ModernSuffix) + "\r\n",
    };
    for (const std::string& page : neither)
        EXPECT_EQ(FindPageLayout(page), std::nullopt) << ::testing::PrintToString(page);
}

// What an editor or git does to a page's last line end (CR LF made LF, dropped, dropped and LF added, a lone CR
// left) leaves either layout a page of its own layout that gives the original back.
TEST(PageLayout, EitherLayoutTakesTheLineEndChangesAnEditorMakesAtItsEnd)
{
    const std::string file = "<!DOCTYPE html>\r\n<p>caf\xC3\xA9</p>\r\n";
    const std::string classic = MakePageBytes(file, TPageLayout::Classic, "p");
    const std::string modern = MakePageBytes(file, TPageLayout::Modern, "p");
    ASSERT_TRUE(classic.ends_with("\r\n"));
    ASSERT_TRUE(modern.ends_with("\r\n"));
    for (const std::string_view end : {"\n"sv, ""sv, "\r"sv}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        const std::string changedClassic = classic.substr(0, classic.size() - 2) + std::string(end);
        const std::string changedModern = modern.substr(0, modern.size() - 2) + std::string(end);
        EXPECT_EQ(FindPageLayout(changedClassic), TPageLayout::Classic);
        EXPECT_EQ(FindPageLayout(changedModern), TPageLayout::Modern);
        EXPECT_EQ(RestorePageBytes(changedClassic, "p"), file);
        EXPECT_EQ(RestorePageBytes(changedModern, "p"), file);
    }
}

struct HeadCase {
    std::string text;
    std::string head;
};

// Everything a browser passes over before a DOCTYPE stays with it: an XML declaration, other processing
// instructions, comments and spaces.
TEST(ModernLayout, XmlDeclarationEncodingIsReadOnlyAtTheStart)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<?xml version=\"1.0\" encoding=\"GB2312\"?>", "gb2312"},
        {"<?xml\nencoding = 'shift_jis' version='1.0'?><html>", "shift_jis"},
        {"<?xml version=\"1.0\"?><meta encoding=\"big5\">", ""},
        {" <?xml version=\"1.0\" encoding=\"big5\"?>", ""},
        {"<?xml-stylesheet encoding=\"big5\"?>", ""},
        {"<?xml version=\"1.0\" encoding=big5?>", ""},
        {"<?xml encoding=\"big5", ""},
    };
    for (const auto& [text, label] : cases)
        EXPECT_EQ(XmlDeclarationEncoding(text), label) << text;
}

TEST(ModernLayout, DoctypeHeadTakesWhatABrowserReadsBeforeTheDoctype)
{
    const std::string xhtml = "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\"\n"
                              "  \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">";
    const std::string xml = "<?xml version=\"1.0\" encoding=\"gb2312\"?>";
    const std::vector<HeadCase> cases = {
        {xml + "\n" + xhtml + "\n<html>", xml + "\n" + xhtml},
        {xml + "\r\n<?xml-stylesheet href=\"a.css\"?> <!-- c -->\t" + xhtml + "<html>",
         xml + "\r\n<?xml-stylesheet href=\"a.css\"?> <!-- c -->\t" + xhtml},
        {"<? odd > <!doctype html><p>", "<? odd > <!doctype html>"},
        {" <!-- a --> <!DOCTYPE html>x", " <!-- a --> <!DOCTYPE html>"},
        // No DOCTYPE after them: nothing sets the mode, and all of it goes into the script.
        {xml + "<html>", ""},
        {xml + "<p><!DOCTYPE html>", ""},
        {"<?xml never closed <!DOCTYPE html", ""},
        {"x<!DOCTYPE html>", ""},
    };
    for (const HeadCase& c : cases)
        EXPECT_EQ(DoctypeHead(c.text), c.head) << ::testing::PrintToString(c.text);
    // A start cut inside an instruction may still become a head; one past the DOCTYPE's end no longer changes.
    EXPECT_FALSE(DoctypeHeadSettled("<"));
    EXPECT_FALSE(DoctypeHeadSettled("<?xml version"));
    EXPECT_FALSE(DoctypeHeadSettled(xml + "\n<!DOC"));
    EXPECT_TRUE(DoctypeHeadSettled(xml + "\n" + xhtml));
    EXPECT_TRUE(DoctypeHeadSettled(xml + "<p"));
}

TEST(ModernLayout, XhtmlPageKeepsItsDeclarationAndDoctypeAheadOfTheScript)
{
    const std::string xhtml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                              "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n";
    const std::string file = xhtml + "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
                                     "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>"
                                     "</head><body><p>\xE4\xBD\xA0</p></body></html>\n";
    const std::string page = MakeModernPage(file, FindPageCharset(file));
    EXPECT_TRUE(page.starts_with(xhtml.substr(0, xhtml.size() - 1) + std::string(XhtmlModernRoot) +
                                 "<meta charset=\"utf-8\"/>" + std::string(XhtmlModernPrefix)))
        << page;
    EXPECT_EQ(RestoreModernPage(page), file);
}

struct DeclareCase {
    std::string file;
    TDoubleByteSet fallback;
    std::string head;  // what comes before the script
    std::string body;  // the start of the body
};

// A page that declares no set gets the set the program took it for declared ahead of the script, so a browser
// in any locale reads the page as the program did; its body is then written for that reading (a second byte
// 0x5C stays raw beside its first). Where the program knows no set ("none") nothing is declared.
TEST(ModernLayout, UndeclaredSetIsDeclaredAheadOfTheScript)
{
    const std::string xml = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<!DOCTYPE html>";
    const std::string xmlBig5 = "<?xml version='1.0' encoding = 'Big5' ?><!DOCTYPE html>";
    const std::string root(XhtmlModernRoot);
    const std::vector<DeclareCase> cases = {
        {"<title>\x87\x5C \x81\x5C</title>", TDoubleByteSet::Gbk, "<META charset=\"gbk\">",  // 嘰 乗
         "%3Ctitle%3E\x87\\ \x81\\%3C"},
        {"<p>\xA5\x5C\xB3\x5C</p>", TDoubleByteSet::Big5, "<META charset=\"big5\">", "%3Cp%3E\xA5\\\xB3\\"},  // 功許
        {"<p>\x95\x5C\x83\x5C</p>", TDoubleByteSet::ShiftJis, "<META charset=\"shift_jis\">",  // 表ソ
         "%3Cp%3E\x95\\\x83\\"},
        // Nothing else declaring a set, Chromium reads the page in its XML declaration's: that set is declared
        // after the DOCTYPE, whatever --charset says, and the body is written for it.
        // Its page is one a browser may read as XML, in the wrapper for it.
        {xml + "<p>\x87\x5C</p>", TDoubleByteSet::Gbk, xml + root + "<meta charset=\"gb2312\"/>", "%3C%3Fxml"},
        {xmlBig5 + "<p>\xA5\x5C</p>", TDoubleByteSet::Gbk, xmlBig5 + root + "<meta charset=\"big5\"/>", "%3C%3Fxml"},
        {xmlBig5 + "<meta charset=gbk><p>\xA5\x5C</p>", TDoubleByteSet::Big5,
         xmlBig5 + root + "<meta charset=\"gbk\"/>", "%3C%3Fxml"},
        // Declared, marked, ASCII, or a set the program cannot name: as before.
        {"<meta charset=big5><p>\xA5\x5C", TDoubleByteSet::Gbk, "<META charset=\"big5\">", "%3Cmeta"},
        {"\xEF\xBB\xBF<p>\xE4\xBD\xA0", TDoubleByteSet::Gbk, "\xEF\xBB\xBF", "%3Cp%3E\xE4\xBD\xA0"},
        {"<p>plain</p>", TDoubleByteSet::Gbk, "", "%3Cp%3Eplain"},
        {"<p>caf\xE9 \xB3\x5C</p>", TDoubleByteSet::None, "", "%3Cp%3Ecaf\xE9 \xB3%5C"},
    };
    for (const DeclareCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.file));
        const std::string page = MakePageBytes(c.file, TPageLayout::Modern, "p", c.fallback);
        const std::string_view prefix = c.file.starts_with("<?xml") ? XhtmlModernPrefix : ModernPrefix;
        EXPECT_TRUE(page.starts_with(c.head + std::string(prefix) + c.body)) << ::testing::PrintToString(page);
        if (c.file.ends_with("\xA5\x5C</p>")) {
            EXPECT_NE(page.find("\xA5\\%3C%2Fp"), std::string::npos) << "the Big5 character reaches the body whole";
        }
        EXPECT_EQ(RestorePageBytes(page, "p"), c.file);
    }
}

// Encrypt's refusal of its own pages takes a quick look first; it must never miss a page the survey knows, nor
// take a file for one that the survey does not, whether or not the source tells its size.
TEST(PageLayout, TheQuickLookAgreesWithTheSurvey)
{
    const std::string longProlog = "<!--" + std::string(100000, 'c') + "--><!DOCTYPE html><p>x</p>";
    const std::string classic = ClassicPageOf("<p>x</p>", {});
    std::vector<std::string> files = {
        "",
        "<p>x</p>",
        classic,
        classic + std::string(4, '\0') + "after",
        classic.substr(0, classic.size() - 3),
        std::string(PagePrefix),
        std::string(ModernSuffix) + "\r\n",
        MakeModernPage("<p>x</p>", FindPageCharset("<p>x</p>")),
        MakeModernPage(longProlog, FindPageCharset(longProlog)),
        "\xEF\xBB\xBF<!DOCTYPE html>" + MakeModernPage("\xEF\xBB\xBF<!DOCTYPE html><p>\xE4\xBD\xA0</p>",
                                                        FindPageCharset("\xEF\xBB\xBF<p>\xE4\xBD\xA0</p>")),
    };
    std::mt19937 rng(11);
    for (int i = 0; i < 200; ++i) {
        const std::string text = testing::RandomFrom(rng, "<>!\"%+a\r\n\0\xC4", rng() % 300);
        files.push_back(ClassicPageOf(text, {}));
        files.push_back(MakeModernPage(text, FindPageCharset(text)));
        files.push_back(text);
    }
    for (const std::string& file : files) {
        const bool page = FindPageLayout(file).has_value();
        TViewSource sized(file);
        TSizelessSource sizeless(file);
        EXPECT_EQ(IsScriptPage(sized, 64), page) << ::testing::PrintToString(file.substr(0, 200));
        EXPECT_EQ(IsScriptPage(sizeless, 64), page) << ::testing::PrintToString(file.substr(0, 200));
    }
}

} // namespace
} // namespace vantrell
