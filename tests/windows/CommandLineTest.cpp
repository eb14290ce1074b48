// SPDX-License-Identifier: MIT
#include <windows.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LineList.h"
#include "PageFile.h"
#include "ProcessRunner.h"
#include "WindowsFiles.h"

// vantrell-cli.exe as cmd and PowerShell start it: patterns passed through for the program to expand, names typed
// with slashes, and what it writes back on both streams.
namespace vantrell {
namespace {

using ::testing::HasSubstr;
using test::MakeFolder;
using test::PutFile;
using test::TRunResult;
using test::TWindowsTempDir;

TRunResult Companion(const std::vector<std::string>& args, const std::string& folder)
{
    test::TRunOptions options;
    options.workingDir = folder;
    options.timeLimitSeconds = 60;
    return test::RunProgram(test::CompanionPath(), args, options);
}

TEST(CompanionWildcards, ExpandedToTheNamesThatMatchInTheirFolder)
{
    struct TCase {
        std::string pattern;
        std::vector<std::string> written;  // empty: the pattern is taken as a name, and fails to open
    };
    const std::vector<TCase> cases = {
        {"*.htm", {"a.htm", "B.htm", "页面.htm"}},  // not d.html, whose short name D~1.HTM would match
        {"?.htm", {"a.htm", "B.htm"}},
        {"页*", {"页面.htm"}},
        {"*面.H?M", {"页面.htm"}},
        {"in\\*.HTM", {"a.htm", "B.htm", "页面.htm"}},
        {"in/b*", {"B.htm"}},
        {"*.xyz", {}},
        {"*\\a.htm", {}},  // only the last part is a pattern
    };
    for (const TCase& c : cases) {
        TWindowsTempDir temp;
        MakeFolder(temp / "in");
        MakeFolder(temp / "out");
        for (const char* name : {"a.htm", "B.htm", "页面.htm", "c.txt", "d.html"})
            PutFile(temp / "in\\" + name, name);
        const bool fromIn = !c.pattern.starts_with("in");
        const TRunResult run = Companion({"encrypt", "-o", temp / "out", c.pattern}, fromIn ? temp / "in" : temp.Path());
        std::string listed;
        for (const std::string& name : c.written)
            listed += temp / "out\\" + name + "\n";
        EXPECT_EQ(run.out, listed) << c.pattern;
        if (c.written.empty()) {
            EXPECT_NE(run.exitCode, 0) << c.pattern;
            EXPECT_THAT(run.err, HasSubstr("Cannot open file " + c.pattern + "\n")) << c.pattern;
        } else {
            EXPECT_EQ(run.exitCode, 0) << c.pattern << ": " << run.err;
            EXPECT_EQ(run.err, "") << c.pattern;
        }
    }
}

// A glob of the page rules is the program's to match in the walked folder: not expanded against the current one.
TEST(CompanionWildcards, PageRuleGlobsAreLeftToTheWalk)
{
    TWindowsTempDir temp;
    for (const char* folder : {"in", "out"})
        MakeFolder(temp / folder);
    PutFile(temp / "in\\c.txt", "c");
    PutFile(temp / "x.txt", "x");  // a match in the current folder, were the glob expanded there
    const TRunResult run = Companion({"encrypt", "-r", "--include", "*.txt", "-o", "out", "in"}, temp.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(test::GetFile(temp / "out\\c.txt"), MakeScriptPageFrom(SplitLines("c")).TextForm());
}

// A folder walked, warned of and listed: every path in a message has the system's backslash, also where the user
// typed "/", so no path mixes the two; both streams end their lines in LF.
TEST(CompanionMessages, OneSeparatorInEachPathAndLfOnBothStreams)
{
    struct TCase {
        std::string folder;  // under the test's folder, as typed
        bool absolute;
        char separator;
    };
    const std::vector<TCase> cases = {{"site", false, '\\'}, {"site\\", false, '\\'}, {"site", true, '\\'},
                                      {"site/", false, '\\'}, {"./site/", false, '\\'}};
    for (const TCase& c : cases) {
        TWindowsTempDir temp;
        for (const char* folder : {"site", "site\\sub", "site\\.git", "out"})
            MakeFolder(temp / folder);
        PutFile(temp / "site\\sub\\bom.htm", "\xEF\xBB\xBF<p>bom</p>");
        PutFile(temp / "site\\a.htm", "a");
        const std::string given = c.absolute ? temp / c.folder : c.folder;
        const std::string root = c.absolute ? temp / "site" : c.folder.starts_with("./") ? ".\\site" : "site";
        const std::string sep(1, c.separator);

        const TRunResult walked = Companion({"encrypt", "-r", "-o", "out", given}, temp.Path());
        EXPECT_EQ(walked.exitCode, 0) << walked.err;
        EXPECT_EQ(walked.out, "out\\a.htm\nout\\sub\\bom.htm\n") << given;
        EXPECT_EQ(walked.err, "skipped: " + root + sep + ".git (version-control folder)\n"
                              "vantrell-cli: warning: " + root + sep + "sub" + sep + "bom.htm: its classic page shows "
                              "a character at the top that the original does not show (its byte-order mark); "
                              "--layout modern keeps it as it is\n")
            << given;
    }

    TWindowsTempDir temp;
    const TRunResult missing = Companion({"encrypt", "-o", temp.Path(), "none.htm"}, temp.Path());
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_EQ(missing.err, "vantrell-cli: Cannot open file none.htm\n");

    // Every path the user typed with "/" (a FILE, -o, --password-file, --project) is shown with backslashes, in
    // the paths made on it and where it is named as it was typed.
    MakeFolder(temp / "in");
    MakeFolder(temp / "in\\sub");
    MakeFolder(temp / "out");
    PutFile(temp / "in\\a.htm", "a");
    PutFile(temp / "in\\sub\\b.htm", "b");
    const TRunResult slashed = Companion({"encrypt", "-o", "out/", "in/a.htm", "in/none.htm"}, temp.Path());
    EXPECT_NE(slashed.exitCode, 0);
    EXPECT_EQ(slashed.out, "out\\\\a.htm\n");
    EXPECT_EQ(slashed.err, "vantrell-cli: Cannot open file in\\none.htm\n");
    const TRunResult inside = Companion({"encrypt", "-r", "-o", "in/sub/new", "in"}, temp.Path());
    EXPECT_NE(inside.exitCode, 0);
    EXPECT_THAT(inside.err, HasSubstr("the output folder 'in\\sub\\new' lies inside the input folder 'in'"));
    const TRunResult keyless =
        Companion({"encrypt", "--layout", "locked", "--password-file", "keys/none.txt", "-o", "out", "in/a.htm"},
                  temp.Path());
    EXPECT_EQ(keyless.err.rfind("vantrell-cli: cannot read the password file keys\\none.txt: ", 0), 0u)
        << keyless.err;
    const TRunResult unread = Companion({"encrypt", "--project", "conf/none.toml"}, temp.Path());
    EXPECT_NE(unread.exitCode, 0);
    EXPECT_EQ(unread.err.rfind("vantrell-cli: conf\\none.toml: ", 0), 0u) << unread.err;

    // A glob keeps its "/", which the walk matches on every system: in\sub\b.htm is left out, in\a.htm written.
    const TRunResult walked = Companion({"encrypt", "-r", "--skip", "sub/b.htm", "-o", "tree/sub", "in/"},
                                        temp.Path());
    EXPECT_EQ(walked.exitCode, 0) << walked.err;
    EXPECT_EQ(walked.out, "tree\\sub\\a.htm\n");
}

} // namespace
} // namespace vantrell
