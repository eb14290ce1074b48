// SPDX-License-Identifier: MIT
// The companion's --layout, its warning for pages the classic layout shows differently, and its refusals of files
// the page operations must not take, run as a real process.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "CompanionFiles.h"
#include "PageFile.h"
#include "PageText.h"
#include "ProcessRunner.h"
#include "ScriptPage.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;
using namespace test;

// Starts the command-line program as a child process and judges it by exit code, standard output,
// standard error and the files it leaves. The tests write inputs through the fixture's Input, hand
// the paths to RunProgram and read the results back from the output folder. Most messages are
// compared as whole strings, so a change of wording in the program has to be made here as well.
// Tests that write the same output twice pass --yes or -y, because without a terminal an existing
// output is kept and the check would read a stale page.
const std::string Cli = VANTRELL_CLI_PATH;

// Gives these tests a group name of their own; the folders in, out and temp and the helper Input
// come from the base class.
class CompanionLayout : public TCompanionFiles {};

// Encrypts four files in one run, checks that each result is recognised as modern, then decrypts
// them into another folder. Decrypt gets no layout option, so it has to tell the layout from the
// page bytes.
TEST_F(CompanionLayout, ModernPagesGiveEveryByteBackAndDecryptNeedsNoOption)
{
    // The inputs hold what the classic layout would alter or refuse: bare line feeds, a NUL with
    // data after it, UTF-16, a byte-order mark. The two strings with NULs carry their lengths, 6
    // and 8, since a plain literal would end at its first NUL.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"lf.html", "<!DOCTYPE html>\n<p>a</p>\n"},
        {"with-nul.bin", std::string("ab\0cd\r", 6)},
        {"utf16.html", std::string("\xFF\xFE<\0p\0>\0", 8)},
        {"bom.html", "\xEF\xBB\xBF<meta charset=utf-8><p>x</p>"},
    };
    const std::string back = temp / "back";
    ASSERT_TRUE(std::filesystem::create_directory(back));
    std::vector<std::string> args = {"encrypt", "--layout", "modern", "-o", out};
    for (const auto& [name, bytes] : files)
        args.push_back(Input(name, bytes));
    const auto encrypted = RunProgram(Cli, args);
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err;
    EXPECT_EQ(encrypted.err, "") << "the modern layout needs no warning";

    args = {"decrypt", "-o", back};
    for (const auto& [name, bytes] : files) {
        EXPECT_EQ(FindPageLayout(ReadBytes(out + "/" + name)), TPageLayout::Modern) << name;
        args.push_back(out + "/" + name);
    }
    const auto decrypted = RunProgram(Cli, args);
    ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err;
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(ReadBytes(back + "/" + name), bytes) << name;

    // Standard input to standard output the same way.
    const auto streamed = RunProgram(Cli, {"encrypt", "--layout=modern", "-o", "-", "-"}, {TStdin::Pipe, "a\nb"});
    ASSERT_EQ(streamed.exitCode, 0) << streamed.err;
    const auto restored = RunProgram(Cli, {"decrypt", "-o", "-", "-"}, {TStdin::Pipe, streamed.out});
    // The bare line feed survives and no line end is added; the classic layout would give back a
    // CR LF after both a and b.
    EXPECT_EQ(restored.out, "a\nb");
}

// The texts leave out the program name and the path, which the test puts in front, because the
// temporary paths are known only at run time.
struct WarningCase {
    std::string bytes;
    std::string one;   // the warning after "PAGE: "; "" when none is due
    std::string many;  // after "2 pages (PAGE, PAGE): "
};

// Only what a browser shows differently is warned of, in a sentence that reads for one page and for several; a
// guess says "may" and what to do.
TEST_F(CompanionLayout, ClassicEncryptWarnsOncePerPageThatWillShowDifferently)
{
    // The first four give no warning: plain ASCII, undeclared but valid UTF-8, and two pages whose
    // declared set fits their bytes. The last page has the same bytes C4 E3 as the one declared
    // gbk; E3 cannot follow the lead byte C4 in UTF-8, so without the declaration the set must be
    // guessed.
    const std::vector<WarningCase> cases = {
        {"<p>plain</p>", "", ""},
        {"<p>\xE4\xBD\xA0</p>", "", ""},
        {"<meta charset=gbk><p>\xC4\xE3</p>", "", ""},
        {"<meta charset=utf-8><p>\xE4\xBD\xA0</p>", "", ""},
        {"<!DOCTYPE html><p>x</p>",
         "its classic page loses the DOCTYPE, so a browser shows it in quirks mode, unlike the original; --layout "
         "modern keeps it as it is",
         "their classic pages lose the DOCTYPE, so a browser shows them in quirks mode, unlike the originals; "
         "--layout modern keeps them as they are"},
        {"\xEF\xBB\xBF<meta charset=utf-8><p>\xE4\xBD\xA0</p>",
         "its classic page shows a character at the top that the original does not show (its byte-order mark); "
         "--layout modern keeps it as it is",
         "their classic pages show a character at the top that the originals do not show (their byte-order "
         "marks); --layout modern keeps them as they are"},
        {"<p>\xC4\xE3</p>",
         "it declares no character set and is not UTF-8, and its bytes do not show which: taken for gbk, the "
         "default; a browser guesses the set of its classic page by itself and may guess another than for the "
         "original, showing the characters garbled (--layout modern declares the set); if the set is wrong, name it "
         "with --charset or declare it in the page (<meta charset=...>)",
         "they declare no character set and are not UTF-8, and their bytes do not show which: taken for gbk, the "
         "default; a browser guesses the set of their classic pages by itself and may guess another than for the "
         "originals, showing the characters garbled (--layout modern declares the set); if the set is wrong, name "
         "it with --charset or declare it in each page (<meta charset=...>)"},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string input = Input("page.html", c.bytes);
        const auto run = RunProgram(Cli, {"encrypt", "--yes", "-o", out, input});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, OutputPathOf(out, "page.html") + "\n") << "the page is still written";
        // Comparing the whole stream also rules out a second line, and for the first four cases it
        // demands that nothing is printed.
        EXPECT_EQ(run.err, c.one.empty() ? "" : "vantrell-cli: warning: " + ShownPathOf(input) + ": " + c.one + "\n");
        const std::string second = Input("second.html", c.bytes);
        const auto two = RunProgram(Cli, {"encrypt", "--yes", "-o", out, input, second});
        ASSERT_EQ(two.exitCode, 0) << two.err;
        // Two pages with the same reason share one line: the count, both paths in argument order,
        // then the plural sentence. One line per page would fail here.
        EXPECT_EQ(two.err, c.many.empty() ? ""
                                          : "vantrell-cli: warning: 2 pages (" + ShownPathOf(input) + ", " +
                                                ShownPathOf(second) + "): " + c.many + "\n");
        // --quiet drops the warning but leaves the result alone: the exit code is still 0.
        const auto quiet = RunProgram(Cli, {"encrypt", "--yes", "--quiet", "-o", out, input});
        EXPECT_EQ(quiet.exitCode, 0);
        EXPECT_EQ(quiet.err, "");
    }
}

// A page named as XML is warned of by its name, whatever it holds; modern and locked pages need no warning.
TEST_F(CompanionLayout, ClassicEncryptWarnsOfPagesNamedAsXml)
{
    const std::string one = Input("page.xhtml", "<html xmlns=\"http://www.w3.org/1999/xhtml\"><p>x</p></html>");
    const auto run = RunProgram(Cli, {"encrypt", "--yes", "-o", out, one});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "vantrell-cli: warning: " + one +
                           ": its name makes a browser read its classic page as XML, where the page's script cannot "
                           "write the document, so it shows nothing of the original; --layout modern writes it so "
                           "that it shows\n");
    // The ending is in capitals and the content has nothing of XML in it, so the warning has to
    // come from the name, compared without regard to case.
    const std::string second = Input("second.XHT", "<p>x</p>");
    const auto two = RunProgram(Cli, {"encrypt", "--yes", "-o", out, one, second});
    ASSERT_EQ(two.exitCode, 0) << two.err;
    EXPECT_EQ(two.err, "vantrell-cli: warning: 2 pages (" + one + ", " + second +
                           "): their names make a browser read their classic pages as XML, where the pages' scripts "
                           "cannot write the document, so they show nothing of the originals; --layout modern "
                           "writes them so that they show\n");
    // Same input and output path as in the first run, so the layout alone accounts for the missing
    // warning.
    const auto modern = RunProgram(Cli, {"encrypt", "--yes", "--layout", "modern", "-o", out, one});
    ASSERT_EQ(modern.exitCode, 0) << modern.err;
    EXPECT_EQ(modern.err, "");
}

// The set each layout had to guess is named, with how it was found; a set the user names decides, unwarned.
TEST_F(CompanionLayout, EveryLayoutNamesTheSetItHadToGuess)
{
    // A Big5 sentence, enough for the detector; one GBK character, too little.
    const std::string big5 = Input("big5.html", "<p>\xB3o\xACO\xA4@\xAD\xD3\xA8S\xA6\xB3\xAB\xC5\xA7i\xA6r\xA4"
                                                "\xB8\xB6\xB0\xAA\xBA\xBA\xF4\xAD\xB6\xA1""A\xA5\xCE\xA8\xD3\xB4"
                                                "\xFA\xB8\xD5\xB0\xBB\xB4\xFA\xBE\xB9\xA1""C</p>");
    const std::string short_ = Input("short.html", "<p>\xB9\xFA</p>");
    const std::string fix = "; if the set is wrong, name it with --charset or declare it in the page (<meta charset=...>)";
    const std::string notShown = ": it declares no character set and is not UTF-8, and its bytes do not show which: "
                                 "taken for gbk, the default";
    // Windows without ICU's detector (Wine) takes every such page for the default set.
    const bool detects = VANTRELL_DETECTOR_LINKED != 0 ||
                         ReadBytes((RunProgram(Cli, {"encrypt", "-qy", "--layout", "modern", "-o", out, big5}),
                                    out + "/big5.html"))
                                 .find("<META charset=\"big5\">") != std::string::npos;
    // The expected text follows what this build can do. Where no detector is linked in, detects
    // comes from a trial run: the comma operator makes encrypt write the page before it is read
    // and searched for big5. With the detector linked in, the trial is skipped.
    const std::string big5Line =
        "vantrell-cli: warning: " + ShownPathOf(big5) +
        (detects ? ": it declares no character set and is not UTF-8: taken for big5, the set its bytes show"
                 : notShown) + fix + "\n";
    // The options go right behind the command word; err is the one character set warning to look
    // for, empty where none may appear.
    struct Case {
        std::vector<std::string> options;
        std::string input;
        std::string err;
        std::string declares; // in the modern page
    };
    // A named set silences the warning even where it does not fit: the Big5 page run with
    // --charset gbk is declared gbk. With none, the modern page declares nothing. For the locked
    // page only the warning is checked.
    const std::vector<Case> cases = {
        {{"--layout", "modern"}, big5, big5Line, detects ? "big5" : "gbk"},
        {{"--layout", "modern"}, short_, "vantrell-cli: warning: " + ShownPathOf(short_) + notShown + fix + "\n",
         "gbk"},
        {{"--layout", "modern", "--charset", "gbk"}, big5, "", "gbk"},
        {{"--layout", "modern", "--charset", "none"}, short_, "", ""},
        {{"--layout", "locked", "--password-file", Input("pw", "pw\n")}, short_,
         "vantrell-cli: warning: " + ShownPathOf(short_) + notShown + fix + "\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.back() + " " + c.input);
        std::vector<std::string> args = {"encrypt", "-y", "-o", out, c.input};
        // Inserting at position 1 keeps the command first and the input last: encrypt --layout
        // modern -y -o and so on.
        args.insert(args.begin() + 1, c.options.begin(), c.options.end());
        const auto run = RunProgram(Cli, args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Besides the password's own warnings, once.
        const std::size_t at = run.err.find(c.err.empty() ? "character set" : c.err);
        // Where no warning is due, the search above was for the words "character set", so finding
        // nothing is a pass; otherwise the whole expected line must occur. Comparing the full
        // stream would not do, as the two-letter password draws a warning of its own.
        EXPECT_EQ(at == std::string::npos, c.err.empty()) << run.err;
        if (!c.err.empty()) {
            // Searches on from the end of the expected line, so a repeated warning or a second one
            // in other words is caught.
            EXPECT_EQ(run.err.find("character set", at + c.err.size()), std::string::npos) << run.err;
        }
        // The options of each case start with --layout, so index 1 is the layout's name.
        if (c.options[1] == "modern") {
            const std::string page = ReadBytes(out + "/" + std::filesystem::path(c.input).filename().string());
            const std::size_t meta = page.find("<META charset=\"");
            // The text searched for is 15 characters long, so the value starts at meta + 15 and
            // runs to the next quote. For gbk with meta at 0 that quote is at 18, and 18 - 0 - 15
            // gives the length 3.
            EXPECT_EQ(meta == std::string::npos ? "" : page.substr(meta + 15, page.find('"', meta + 15) - meta - 15),
                      c.declares);
        }
    }
}

struct RefusalCase {
    std::string command;
    std::string bytes;
    std::string message;  // after the path: the rest of the one error line
};

// Nothing is written for a refused file, not even in its own folder after --yes; the input stays as it was.
TEST_F(CompanionLayout, FilesThePageOperationsMustNotTakeFailWithTheirPathAndLeaveEverythingAsItWas)
{
    // A page built in the classic layout, so that two of the cases differ from it by their
    // additions alone: a byte-order mark in front or a CR LF behind is enough for decrypt to
    // refuse it.
    const std::string page = MakePageBytes("<p>x</p>", TPageLayout::Classic, "x");
    // The length 22 counts the NUL: 4 for "head", 1 for the NUL and 17 for the rest. Without it
    // the string would stop after "head" and encrypt would have nothing to refuse.
    const std::vector<RefusalCase> cases = {
        {"decrypt", "<p>small plain page</p>\n", " is not a script page."},
        {"decrypt", "\xEF\xBB\xBF" + page, " is not a script page."},
        {"decrypt", page + "\r\n", " is not a script page."},
        {"encrypt", std::string("head\0tail of a program", 22),
         " is not text: it holds NUL bytes, and the classic layout would lose everything after the first one"},
        {"encrypt", std::string("\xFF\xFE<\0p\0>\0", 8),
         " is UTF-16 text: the classic layout would lose everything after its first NUL byte"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string input = Input("page.html", c.bytes);
        // The output folder is the input's own and --yes allows replacing, so the output path is
        // the input itself. A run that opened its output before judging the input would destroy
        // the file, which the last check would show.
        const auto run = RunProgram(Cli, {c.command, "--yes", "--quiet", "-o", in, input});
        // 1 stands for a file that failed; a wrong command line gives 2, as in the next test.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "vantrell-cli: File " + ShownPathOf(input) + c.message + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadBytes(input), c.bytes) << "the input was replaced";
    }
}

TEST_F(CompanionLayout, UnknownLayoutOrCharsetIsAUsageError)
{
    // The first element spells out its type because the loop takes the list's element type from
    // it; the bare inner braces of the others give none.
    for (const std::vector<std::string>& option : {std::vector<std::string>{"--layout", "fancy"},
                                                  {"--charset", "windows-1252"}, {"--charset="}}) {
        SCOPED_TRACE(option.front());
        std::vector<std::string> args = {"encrypt", "-o", out, Input("a.html", "a")};
        args.insert(args.begin() + 1, option.begin(), option.end());
        const auto run = RunProgram(Cli, args);
        EXPECT_EQ(run.exitCode, 2);
        // The message must name the option without its value: "--charset=" is cut at the equals
        // sign to "--charset", while "--layout" has none and is taken whole.
        EXPECT_THAT(run.err, HasSubstr(option.front().substr(0, option.front().find('='))));
        EXPECT_FALSE(std::filesystem::exists(out + "/a.html"));
    }
}

// "\xA4@" declares no set and is not UTF-8: one character in GBK, the default, but a katakana and a sign in
// Shift_JIS, whose "@" is escaped like any other. The choice reaches file runs and standard input alike.
TEST_F(CompanionLayout, CharsetDecidesWhichUndeclaredBytesStayTogether)
{
    const std::string page = Input("a.html", "\xA4@");
    struct Case {
        std::vector<std::string> option;
        std::string body;
    };
    // The "@" stays as it is where A4 40 is one two-byte character and becomes %40 where it stands
    // alone; the byte A4 is left raw either way. The closing %0D%0A is the line end that the
    // classic text form adds to the last line.
    const std::vector<Case> cases = {
        {{}, "\xA4@%0D%0A"},
        {{"--charset", "big5"}, "\xA4@%0D%0A"},
        {{"--charset=Shift_JIS"}, "\xA4%40%0D%0A"},
        {{"--charset", "none"}, "\xA4%40%0D%0A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // The four cases write the same a.html, so y is needed to replace it, and q keeps the
        // warning about the guessed set out of the way.
        std::vector<std::string> args = {"encrypt", "-qy", "-o", out, page};
        args.insert(args.begin() + 1, c.option.begin(), c.option.end());
        const auto run = RunProgram(Cli, args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadBytes(out + "/a.html"), ClassicPage(c.body));

        // No y here: the page goes to standard output, so there is no file to replace.
        std::vector<std::string> stream = {"encrypt", "-q", "-o", "-", "-"};
        stream.insert(stream.begin() + 1, c.option.begin(), c.option.end());
        const auto streamed = RunProgram(Cli, stream, {TStdin::Pipe, "\xA4@"});
        ASSERT_EQ(streamed.exitCode, 0) << streamed.err;
        EXPECT_EQ(streamed.out, ClassicPage(c.body));
    }
}

} // namespace
} // namespace vantrell
