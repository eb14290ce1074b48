// SPDX-License-Identifier: MIT
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "CompanionFiles.h"
#include "LineList.h"
#include "PageFile.h"
#include "ProcessRunner.h"
#include "ScriptPage.h"
#include "TempDir.h"
#include "TmpfsMount.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;
using namespace test;

// Checks the command line as a user or script meets it: what goes to standard output, what goes to
// standard error, which exit code follows and which files change. Pages made by the program are
// compared with those made in this process by the page code, so the two must agree byte for byte.
// Standard output lists written files, while prompts, warnings, progress and errors go to standard
// error. The tests choose how standard input is connected, because questions are asked only at a
// terminal. Exit code 0 covers files kept on purpose, 1 a file that failed and 2 a wrong command
// line.
const std::string Cli = VANTRELL_CLI_PATH;

// The file tests use this fixture; the usage tests at the end need no folders and do without it.
class VantrellCli : public TCompanionFiles {};

// Encrypts seven files in one run, compares each page with the one the page code makes, then
// decrypts them and expects the text form, not the original bytes.
TEST_F(VantrellCli, EncryptThenDecryptGivesEachFilesTextFormBack)
{
    struct TCase {
        std::string name, bytes, textForm;
    };
    // The text form ends each line with CR LF and drops trailing NULs. In lone-ends a line feed
    // followed by a carriage return counts as two ends, which gives the empty line between c and
    // d. In high-first the literals are split because a hex escape would swallow the letter after
    // it. The last case has a backslash, 5C, as second byte of a character, in the name as well as
    // in the content.
    const std::vector<TCase> cases = {
        {"worked.html", "x + y\r\n\xC4\xE3\xBA\xC3", "x + y\r\n\xC4\xE3\xBA\xC3\r\n"},
        {"empty.html", "", ""},
        {"lone-ends.html", "a\nb\rc\n\rd", "a\r\nb\r\nc\r\n\r\nd\r\n"},
        {"nul-padded.html", std::string("ab\r\n\0\0", 6), "ab\r\n"},
        {"percent-plus.html", "50% + 1", "50% + 1\r\n"},
        {"high-first.html", "\xC4\xE3" "a\x7F" "b", "\xC4\xE3" "a\x7F" "b\r\n"},
        {"trail-5c \x95\x5C.html", "\x95\x5C\r\n", "\x95\x5C\r\n"},
    };
    std::vector<std::string> encryptArgs{"encrypt", "-o", out};
    std::string expectedList;
    for (const auto& c : cases) {
        encryptArgs.push_back(Input(c.name, c.bytes));
        expectedList += out + "/" + c.name + "\n";
    }
    const auto encrypted = RunProgram(Cli, encryptArgs);
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err;
    // One path per line, in the order of the arguments.
    EXPECT_EQ(encrypted.out, expectedList);
    // Only the warning for the three files that are neither UTF-8 nor ASCII, one line for their one reason.
    EXPECT_THAT(encrypted.err, MatchesRegex("vantrell-cli: warning: 3 pages [^\n]*--layout modern[^\n]*\n"));

    const std::string restored = temp / "restored";
    ASSERT_EQ(::mkdir(restored.c_str(), 0755), 0);
    std::vector<std::string> decryptArgs{"decrypt", "-o", restored};
    for (const auto& c : cases) {
        // The very bytes the window writes: the same page code on the same file.
        EXPECT_EQ(ReadBytes(out + "/" + c.name), MakePageFile(in + "/" + c.name, TPageLayout::Classic)) << c.name;
        decryptArgs.push_back(out + "/" + c.name);
    }
    const auto decrypted = RunProgram(Cli, decryptArgs);
    ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err;
    for (const auto& c : cases)
        EXPECT_EQ(ReadBytes(restored + "/" + c.name), c.textForm) << c.name;
}

TEST_F(VantrellCli, FailuresPrintTheReportTextAndExitOneWithTheFilesBeforeDone)
{
    const std::string a = Input("a.html", "a");
    const std::string missing = temp / "missing.html";
    const std::string b = Input("b.html", "b");
    // A folder with the name of b's output blocks that page, which the second run below needs.
    ASSERT_EQ(::mkdir((out + "/b.html").c_str(), 0755), 0);

    // The run stops at the missing file: a was written and stays, and b is not tried, or its
    // blocked output would add a second error.
    const auto noInput = RunProgram(Cli, {"encrypt", "-o", out, a, missing, b});
    EXPECT_EQ(noInput.exitCode, 1);
    EXPECT_EQ(noInput.out, out + "/a.html\n");
    EXPECT_EQ(noInput.err, "vantrell-cli: Cannot open file " + missing + ": No such file or directory\n");

    // --yes answers for files; a folder at the output path is still an error and is left standing.
    const auto folderInTheWay = RunProgram(Cli, {"encrypt", "--yes", "-o", out, b});
    EXPECT_EQ(folderInTheWay.exitCode, 1);
    EXPECT_EQ(folderInTheWay.out, "");
    EXPECT_EQ(folderInTheWay.err, "vantrell-cli: Cannot create file " + out + "/b.html: Is a directory\n");
    EXPECT_TRUE(std::filesystem::is_directory(out + "/b.html"));
}

TEST_F(VantrellCli, ReadOnlyOutputFolderCannotBeWritten)
{
    const std::string readOnly = temp / "ro";
    ASSERT_EQ(::mkdir(readOnly.c_str(), 0755), 0);
    std::string whyNot;
    // A read-only mount refuses writes even to root, whom permission bits would not stop. Where
    // mounting is not possible, the test is skipped with the reason given.
    const auto mount = test::TTmpfsMount::Mount(readOnly, "size=64k", true, whyNot);
    if (!mount)
        GTEST_SKIP() << whyNot;

    const auto run = RunProgram(Cli, {"encrypt", "-o", readOnly, Input("a.html", "a")});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vantrell-cli: Cannot create file " + readOnly + "/a.html: Read-only file system\n");
}

TEST_F(VantrellCli, OverwritesOnlyOnYesAndNeverSilentlyWithoutATerminal)
{
    // One way to answer or not to answer the question: options, the kind of standard input with
    // what is typed there, and whether the old file must be gone.
    struct TCase {
        std::string name;
        std::vector<std::string> options;
        TRunOptions stdinFrom;
        bool overwritten;
    };
    // A piped y does not count, so a script has to say --yes. At a terminal y and YES agree, while
    // Enter means no. An option settles the matter even where a different answer is waiting.
    const std::vector<TCase> cases = {
        {"--yes", {"--yes"}, {TStdin::DevNull, ""}, true},
        {"-y beats a piped n", {"-y"}, {TStdin::Pipe, "n\n"}, true},
        {"--no", {"--no"}, {TStdin::DevNull, ""}, false},
        {"stdin /dev/null", {}, {TStdin::DevNull, ""}, false},
        {"stdin closed", {}, {TStdin::Closed, ""}, false},
        {"a piped y is no terminal", {}, {TStdin::Pipe, "y\n"}, false},
        {"terminal y", {}, {TStdin::Terminal, "y\n"}, true},
        {"terminal YES", {}, {TStdin::Terminal, "YES\n"}, true},
        {"terminal Enter", {}, {TStdin::Terminal, "\n"}, false},
        {"terminal n", {}, {TStdin::Terminal, "n\n"}, false},
        {"terminal --no asks nothing", {"--no"}, {TStdin::Terminal, "y\n"}, false},
    };
    const std::string input = Input("a.html", "a");
    const std::string target = out + "/a.html";
    for (const auto& c : cases) {
        // Puts the old content back in each round, as an earlier case may have replaced it.
        WriteBytes(target, "old");
        std::vector<std::string> args{"encrypt", "-o", out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(input);

        const auto run = RunProgram(Cli, args, c.stdinFrom);

        // Keeping a file is a valid outcome, not a failure, so the code is 0 in both branches.
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        if (c.overwritten) {
            EXPECT_EQ(ReadBytes(target), MakeScriptPage(input).TextForm()) << c.name;
            EXPECT_EQ(run.out, target + "\n") << c.name;
            EXPECT_THAT(run.err, Not(HasSubstr("kept"))) << c.name;
        } else {
            EXPECT_EQ(ReadBytes(target), "old") << c.name;
            EXPECT_EQ(run.out, "") << c.name << ": standard output lists only files written";
            EXPECT_THAT(run.err, HasSubstr("kept: " + target)) << c.name;
        }
        // The question is due only at a terminal and without an option; in the other cases its
        // text must not appear at all.
        const bool asked = c.stdinFrom.stdinKind == TStdin::Terminal && c.options.empty();
        EXPECT_EQ(run.err.find("Overwrite? [y/N]") != std::string::npos, asked) << c.name << ": " << run.err;
    }
}

// At a terminal, a answers yes and N (capital) no for every question left in the run; n, y and anything else
// answer the one file. The prompt says so.
TEST_F(VantrellCli, TerminalAnswersAllOrNoneForTheRestOfTheRun)
{
    struct TCase {
        std::string name;
        std::string typed;
        std::string overwritten; // of a, b, c: 1 where replaced
        int questions;
    };
    // Traced for the first case: n keeps a.html, a replaces b.html and settles c.html unasked,
    // which gives 011 and two questions. Case matters for the single letter, n for one file and N
    // for the rest, but not for the word ALL.
    const std::vector<TCase> cases = {
        {"a answers every later question", "n\na\n", "011", 2},
        {"all too", "ALL\n", "111", 1},
        {"N answers no to every later one", "y\nN\n", "100", 2},
        {"none too", "none\n", "000", 1},
        {"n is for one file only", "n\ny\nn\n", "010", 3},
    };
    std::vector<std::string> inputs;
    // Uses the name as content, so the inputs differ from one another.
    for (const char* name : {"a.html", "b.html", "c.html"})
        inputs.push_back(Input(name, name));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"encrypt", "-o", out};
        for (const std::string& input : inputs) {
            args.push_back(input);
            WriteBytes(out + "/" + std::filesystem::path(input).filename().string(), "old");
        }
        const auto run = RunProgram(Cli, args, {TStdin::Terminal, c.typed});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const std::string target = out + "/" + std::filesystem::path(inputs[i]).filename().string();
            // A new page cannot equal "old", so a difference from it means that the file was
            // replaced.
            EXPECT_EQ(ReadBytes(target) != "old", c.overwritten[i] == '1') << target;
        }
        std::size_t asked = 0;
        // Counts the prompts: at moves one past the start of each match, so the next search does
        // not find the same prompt again.
        for (std::size_t at = 0; (at = run.err.find(" already exists. Overwrite? [y/N] (a: all, N: none) ", at)) !=
                                 std::string::npos;
             ++at)
            ++asked;
        EXPECT_EQ(asked, static_cast<std::size_t>(c.questions)) << run.err;
    }
}

// Written over itself, an input is named as such, in each direction; -y replaces it as before.
TEST_F(VantrellCli, TheQuestionNamesAnInputWrittenOverItself)
{
    const std::string page = Input("about.html", "<p>about</p>\n");
    // The output folder is the input's own, so the output path is the page itself. Enter means no,
    // and the page must stay as it was.
    const auto kept = RunProgram(Cli, {"encrypt", "-o", in, page}, {TStdin::Terminal, "\n"});
    EXPECT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_THAT(kept.err, HasSubstr("vantrell-cli: " + page +
                                    " is the input page itself: replace it with its script page? [y/N]"));
    EXPECT_EQ(ReadBytes(page), "<p>about</p>\n");
    const auto replaced = RunProgram(Cli, {"encrypt", "-o", in, page}, {TStdin::Terminal, "y\n"});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_NE(ReadBytes(page), "<p>about</p>\n");
    const auto back = RunProgram(Cli, {"decrypt", "-o", in, page}, {TStdin::Terminal, "y\n"});
    EXPECT_EQ(back.exitCode, 0) << back.err;
    EXPECT_THAT(back.err, HasSubstr(page + " is the input page itself: replace it with the page it restores?"));
    // The page went through the classic layout, so its bare line feed comes back as CR LF.
    EXPECT_EQ(ReadBytes(page), "<p>about</p>\r\n");
    // Another page at the output path is asked about as any existing file.
    const std::string other = out + "/about.html";
    WriteBytes(other, "old");
    const auto asked = RunProgram(Cli, {"encrypt", "-o", out, page}, {TStdin::Terminal, "\n"});
    EXPECT_THAT(asked.err, HasSubstr(other + " already exists. Overwrite? [y/N]"));
}

TEST_F(VantrellCli, ProgressBarOnlyOnATerminalAndForMoreThanOneFile)
{
    const std::string a = Input("a.html", "a");
    const std::string b = Input("b.html", "b");
    const TRunOptions terminal{TStdin::Terminal, ""};

    // -y keeps questions out of the output, and both files are ASCII without a DOCTYPE, so no
    // warning mixes with the bar. The runs below vary one thing at a time: a single file, --quiet,
    // then no terminal.
    EXPECT_THAT(RunProgram(Cli, {"encrypt", "-o", out, "-y", a, b}, terminal).err, HasSubstr("] 100% 2/2"));
    EXPECT_THAT(RunProgram(Cli, {"encrypt", "-o", out, "-y", a}, terminal).err, Not(HasSubstr("1/1")));
    EXPECT_EQ(RunProgram(Cli, {"encrypt", "-o", out, "-y", "--quiet", a, b}, terminal).err, "");
    EXPECT_EQ(RunProgram(Cli, {"encrypt", "-o", out, "-y", a, b}).err, "");
}

TEST_F(VantrellCli, QuietPrintsNothingButErrors)
{
    const std::string a = Input("a.html", "a");
    WriteBytes(out + "/a.html", "old");
    const auto kept = RunProgram(Cli, {"encrypt", "-q", "-o", out, a});
    EXPECT_EQ(kept.exitCode, 0);
    // The existing file was kept, yet not even the "kept" line appears.
    EXPECT_EQ(kept.out + kept.err, "");

    const auto failed = RunProgram(Cli, {"encrypt", "--quiet", "-o", out, temp / "missing"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, "vantrell-cli: Cannot open file " + (temp / "missing") + ": No such file or directory\n");
}

TEST_F(VantrellCli, StandardInputToStandardOutput)
{
    // Length 11 takes in the two NULs at the end: 5 for the sum, 2 for CR LF, 2 for the high bytes
    // and 2 NULs.
    const std::string text("x + y\r\n\xC4\xE3\0\0", 11);
    const auto encrypted = RunProgram(Cli, {"encrypt", "-o", "-", "-"}, {TStdin::Pipe, text});
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err;
    EXPECT_EQ(encrypted.out, MakeScriptPageFrom(SplitLines(text)).TextForm());
    // The bytes C4 E3 are not UTF-8, so the guessed set is warned of, with "standard input" in
    // place of a path. The warning stays out of the page on standard output.
    EXPECT_THAT(encrypted.err, StartsWith("vantrell-cli: warning: standard input: "));

    const auto decrypted = RunProgram(Cli, {"decrypt", "-o", "-", "-"}, {TStdin::Pipe, encrypted.out});
    ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err;
    // The NULs are gone and the last line has gained its CR LF, as with files.
    EXPECT_EQ(decrypted.out, "x + y\r\n\xC4\xE3\r\n");

    const auto empty = RunProgram(Cli, {"encrypt", "-o", "-", "-"}, {TStdin::DevNull, ""});
    // Empty input still makes a page, one with nothing between prefix and suffix.
    EXPECT_EQ(empty.out, std::string(PagePrefix) + std::string(PageSuffix) + "\r\n");

    // A standard output that cannot take the page is named as such.
    const auto full = RunProgram("/bin/sh", {"-c", "exec \"$0\" encrypt -o - - >/dev/full", Cli}, {TStdin::Pipe, text});
    // The shell sets the program path as $0 and replaces itself with the program, so the exit code
    // is the program's own. On Linux, writes to /dev/full fail for lack of space.
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_THAT(full.err, HasSubstr("vantrell-cli: Cannot write to standard output: No space left on device\n"));
}

TEST(VantrellCliUsage, UsageErrorsPrintTheUsageAndExitTwo)
{
    // In order: no command, an unknown one, no -o, no input, -o without a value, an empty folder
    // name, an unknown option, and two options that exclude each other. The rest misuse "-": it
    // must stand for input and output together, and as the single input. The run ends before files
    // matter, so a.html need not exist.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"scramble", "-o", "/tmp", "a.html"},
        {"encrypt", "a.html"},
        {"encrypt", "-o", "/tmp"},
        {"decrypt", "a.html", "-o"},
        {"encrypt", "-o", "", "a.html"},
        {"encrypt", "--bogus", "-o", "/tmp", "a.html"},
        {"encrypt", "--yes", "--no", "-o", "/tmp", "a.html"},
        {"encrypt", "-o", "-", "a.html"},
        {"encrypt", "-o", "/tmp", "-"},
        {"encrypt", "-o", "-", "-", "-"},
        {"encrypt", "-o", "/tmp", "a.html", "-"},
    };
    for (const auto& args : cases) {
        std::string shown;
        // Quotes each argument, so that an empty one can be seen in a failure message.
        for (const auto& arg : args)
            shown += " '" + arg + "'";
        const auto run = RunProgram(Cli, args);
        EXPECT_EQ(run.exitCode, 2) << shown;
        // One line saying what is wrong, then where to read more.
        EXPECT_THAT(run.err, MatchesRegex("vantrell-cli: [^\n]+\nTry 'vantrell-cli --help'\n")) << shown;
        EXPECT_EQ(run.out, "") << shown;
    }
}

TEST(VantrellCliUsage, HelpAndVersion)
{
    const auto help = RunProgram(Cli, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.out, StartsWith("Usage: vantrell-cli encrypt -o DIR"));
    EXPECT_EQ(help.err, "");

    // --version works behind a command too, and neither -o nor an input is demanded.
    const auto version = RunProgram(Cli, {"decrypt", "--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The exact text is compared, so this line has to change together with the program's version.
    EXPECT_EQ(version.out, "vantrell-cli 1.10\n");
}

} // namespace
} // namespace vantrell
