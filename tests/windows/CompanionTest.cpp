// SPDX-License-Identifier: MIT
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LineList.h"
#include "PageFile.h"
#include "ProcessRunner.h"
#include "ScriptPage.h"
#include "WindowsFiles.h"

// The companion on Windows ground, run as a separate program the way a user runs it: drive letters and
// backslashes, names outside the ANSI code page, attributes, devices and byte-exact standard streams.
namespace vantrell {
namespace {

using test::AttributesOf;
using test::GetFile;
using test::MakeFolder;
using test::PutFile;
using test::SetAttributes;
using test::RunProgram;
using test::TRunOptions;
using test::TRunResult;
using test::TStdin;
using test::TWindowsTempDir;

// The worked example: "x + y", CR LF, 你好 in GB2312 without a line end, and the 86-byte page it gives.
const std::string kExampleText = "x + y\r\n\xC4\xE3\xBA\xC3";
// The plus sign becomes %2B and CR LF becomes %0D%0A, while spaces and the GB2312 bytes stay as
// they are. The second %0D%0A comes from the last line, which had no line end and is given one.
const std::string kExamplePage = std::string(PagePrefix) + "x %2B y%0D%0A\xC4\xE3\xBA\xC3%0D%0A" +
                                 std::string(PageSuffix) + "\r\n";

// `inputFile`: a file whose bytes are the standard input, exactly.
TRunResult Companion(const std::vector<std::string>& args, const std::string& folder = {},
                     const std::string& inputFile = {})
{
    TRunOptions options = inputFile.empty() ? TRunOptions() : TRunOptions(TStdin::Pipe, GetFile(inputFile));
    options.workingDir = folder;
    options.timeLimitSeconds = 60;
    TRunResult result = RunProgram(VANTRELL_CLI_PATH, args, options);
    EXPECT_FALSE(result.timedOut) << "the companion did not end";
    return result;
}

// Comparing with this shows that the program agrees with the library; the literal kExamplePage
// pins down the bytes themselves.
std::string PageOf(const std::string& text) { return MakeScriptPageFrom(SplitLines(text)).TextForm(); }

TEST(CompanionOnWindows, BackslashDriveLetterAndSlashPathsListTheOutputPaths)
{
    TWindowsTempDir temp;
    ASSERT_EQ(temp.Path().substr(1, 2), ":\\");
    MakeFolder(temp / "in");
    MakeFolder(temp / "in\\sub");
    MakeFolder(temp / "out");
    PutFile(temp / "in\\a.htm", kExampleText);
    PutFile(temp / "in\\sub\\b.htm", "b");
    PutFile(temp / "in\\c.htm", "c");

    // A name relative to the current folder with a slash, and a drive-relative one ("C:name").
    const std::string drive = temp.Path().substr(0, 2);
    const TRunResult result =
        Companion({"encrypt", "-o", temp / "out", temp / "in\\a.htm", "sub/b.htm", drive + "c.htm"}, temp / "in");

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, temp / "out\\a.htm\n" + temp / "out\\b.htm\n" + temp / "out\\c.htm\n");
    EXPECT_EQ(GetFile(temp / "out\\a.htm"), kExamplePage);
    EXPECT_EQ(GetFile(temp / "out\\b.htm"), PageOf("b"));
    EXPECT_EQ(GetFile(temp / "out\\c.htm"), PageOf("c"));
    EXPECT_EQ(temp.Listing(), "in out");
}

TEST(CompanionOnWindows, FolderEndingInABackslashGetsAnotherOneAsTheWindowDoes)
{
    TWindowsTempDir temp;
    PutFile(temp / "a.htm", "a");
    MakeFolder(temp / "out");

    const TRunResult result = Companion({"encrypt", "-o", temp / "out\\", temp / "a.htm"});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, temp / "out\\\\a.htm\n");
    EXPECT_EQ(GetFile(temp / "out\\a.htm"), PageOf("a"));
}

TEST(CompanionOnWindows, ChineseAndOtherScriptsInNamesWhateverTheCodePage)
{
    TWindowsTempDir temp;
    const std::string in = temp / "网页";
    const std::string out = temp / "加密 결과";
    MakeFolder(in);
    MakeFolder(out);
    const std::vector<std::string> names = {"首页.htm", "乗昞.htm", "한국어.htm"};
    std::vector<std::string> args = {"encrypt", "-o", out};
    std::string listed;
    for (const std::string& name : names) {
        PutFile(in + "\\" + name, kExampleText);
        args.push_back(in + "\\" + name);
        listed += out + "\\" + name + "\n";
    }

    const TRunResult encrypted = Companion(args);
    EXPECT_EQ(encrypted.exitCode, 0) << encrypted.err;
    EXPECT_EQ(encrypted.out, listed);
    for (const std::string& name : names)
        EXPECT_EQ(GetFile(out + "\\" + name), kExamplePage) << name;

    MakeFolder(temp / "还原");
    const TRunResult decrypted = Companion({"decrypt", "-o", temp / "还原", out + "\\首页.htm"});
    EXPECT_EQ(decrypted.exitCode, 0) << decrypted.err;
    EXPECT_EQ(GetFile(temp / "还原\\首页.htm"), kExampleText + "\r\n");
}

TEST(CompanionOnWindows, ReadOnlyOutputIsKeptWithoutAnAnswerAndReplacedOnYes)
{
    TWindowsTempDir temp;
    PutFile(temp / "a.htm", "new");
    MakeFolder(temp / "out");
    const std::string target = temp / "out\\a.htm";
    PutFile(target, "old");
    ASSERT_TRUE(SetAttributes(target, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

    const TRunResult kept = Companion({"encrypt", "-o", temp / "out", temp / "a.htm"});
    EXPECT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_EQ(kept.out, "");
    EXPECT_NE(kept.err.find("kept: " + target), std::string::npos) << kept.err;
    EXPECT_EQ(GetFile(target), "old");
    EXPECT_NE(AttributesOf(target) & FILE_ATTRIBUTE_READONLY, 0u);

    const TRunResult replaced = Companion({"encrypt", "--yes", "-o", temp / "out", temp / "a.htm"});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(replaced.out, target + "\n");
    EXPECT_EQ(GetFile(target), PageOf("new"));
    EXPECT_EQ(AttributesOf(target) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
    EXPECT_EQ(temp.Listing(), "a.htm out");
}

TEST(CompanionOnWindows, FolderInTheWayFailsToCreateAndIsLeftAsItWas)
{
    TWindowsTempDir temp;
    PutFile(temp / "a.htm", "a");
    PutFile(temp / "b.htm", "b");
    MakeFolder(temp / "out");
    MakeFolder(temp / "out\\b.htm");
    PutFile(temp / "out\\b.htm\\inside.txt", "kept");

    const TRunResult result = Companion({"encrypt", "--yes", "-o", temp / "out", temp / "a.htm", temp / "b.htm"});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, temp / "out\\a.htm\n");
    // The companion's one-line error: its name, the message, and the system's reason where it gave one.
    EXPECT_EQ(result.err.rfind("vantrell-cli: Cannot create file " + temp / "out\\b.htm", 0), 0u) << result.err;
    EXPECT_EQ(GetFile(temp / "out\\b.htm\\inside.txt"), "kept");
}

TEST(CompanionOnWindows, DevicesAsInputFailAtOnce)
{
    TWindowsTempDir temp;
    MakeFolder(temp / "out");
    for (const std::string device : {"NUL", "CON", "nul.htm"}) {
        const TRunResult result = Companion({"encrypt", "-o", temp / "out", device});
        EXPECT_EQ(result.exitCode, 1) << device;
        EXPECT_EQ(result.err.rfind("vantrell-cli: Cannot open file " + device, 0), 0u) << result.err;
    }
    EXPECT_EQ(temp.Listing(), "out");
}

// Standard streams carry bytes: no LF to CR LF, and Ctrl+Z (1A) ends nothing.
TEST(CompanionOnWindows, StandardStreamsAreBytesBothWays)
{
    TWindowsTempDir temp;
    const std::string text = "a\x1A" "b\nc\r\n\xC4\xE3";
    PutFile(temp / "in.txt", text);

    const TRunResult encrypted = Companion({"encrypt", "-o", "-", "-"}, {}, temp / "in.txt");
    EXPECT_EQ(encrypted.exitCode, 0) << encrypted.err;
    EXPECT_EQ(encrypted.out, PageOf(text));

    PutFile(temp / "page.htm", encrypted.out);
    const TRunResult decrypted = Companion({"decrypt", "-o", "-", "-"}, {}, temp / "page.htm");
    EXPECT_EQ(decrypted.exitCode, 0) << decrypted.err;
    EXPECT_EQ(decrypted.out, std::string("a\x1A" "b\r\nc\r\n\xC4\xE3\r\n"));
}

} // namespace
} // namespace vantrell
