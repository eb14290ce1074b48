// SPDX-License-Identifier: MIT
// Re-runs that touch only what changed: the output folder's manifest of the last run, held against the sources.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CompanionFiles.h"
#include "PageFile.h"
#include "ProcessRunner.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;
using namespace test;

const std::string Cli = VANTRELL_CLI_PATH;

class Incremental : public TCompanionFiles {
protected:
    void SetUp() override
    {
        TCompanionFiles::SetUp();
        Input("a.html", "<p>a</p>\n");
        Input("sub/b.html", "<p>b</p>\n");
        Input("style.css", "p{}\n");
    }

    TRunResult Run(std::vector<std::string> options, TRunOptions how = {})
    {
        std::vector<std::string> args = {"encrypt", "-r", "--layout", "modern"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"-o", out, in});
        return RunProgram(Cli, args, how);
    }

    std::string Out(const std::string& name) { return out + "/" + name; }
};

TEST_F(Incremental, AReRunWritesOnlyWhatChangedInSourceOrOptions)
{
    auto run = Run({"--incremental"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Out("a.html") + "\n" + Out("style.css") + "\n" + Out("sub/b.html") + "\n");
    EXPECT_TRUE(std::filesystem::exists(Out(".vantrell-manifest")));

    run = Run({"--incremental"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "") << "nothing changed";
    EXPECT_EQ(run.err, "");

    // One page changed: that page alone, replaced without a question though no terminal answers one.
    WriteBytes(in + "/sub/b.html", "<p>b, again</p>\n");
    run = Run({"--incremental"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Out("sub/b.html") + "\n");
    EXPECT_EQ(run.err, "");
    const auto back = RunProgram(Cli, {"decrypt", "-o", temp / "back", Out("sub/b.html")});
    EXPECT_EQ(ReadBytes(temp / "back/b.html"), "<p>b, again</p>\n") << back.err;

    // The same bytes written again, with a new time: the hash says nothing changed.
    WriteBytes(in + "/a.html", "<p>a</p>\n");
    run = Run({"--incremental"});
    EXPECT_EQ(run.out, "");

    // Options that shape pages: every page, no copy.
    run = RunProgram(Cli, {"encrypt", "-r", "--incremental", "--layout", "classic", "-o", out, in});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Out("a.html") + "\n" + Out("sub/b.html") + "\n");
    EXPECT_EQ(FindPageLayout(ReadBytes(Out("a.html"))), TPageLayout::Classic);

    // --full: everything again, still without a question for what this program wrote.
    run = RunProgram(Cli, {"encrypt", "-r", "--full", "--layout", "classic", "-o", out, in});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Out("a.html") + "\n" + Out("style.css") + "\n" + Out("sub/b.html") + "\n");
}

// The classic layout's warnings are the written pages': a re-run repeats none for a page it left alone.
TEST_F(Incremental, AReRunWarnsOnlyOfThePagesItWrites)
{
    Input("doctype.html", "<!DOCTYPE html>\n<p>standards</p>\n");
    Input("bom.html", "\xEF\xBB\xBF<p>marked</p>\n");
    const auto classic = [&] {
        return RunProgram(Cli, {"encrypt", "-r", "--incremental", "--layout", "classic", "-o", out, in});
    };
    auto run = classic();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("warning: " + in + "/doctype.html: its classic page loses the DOCTYPE"));
    EXPECT_THAT(run.err, HasSubstr("warning: " + in + "/bom.html: its classic page shows a character"));

    run = classic();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "") << "nothing written, nothing to warn of";

    WriteBytes(in + "/doctype.html", "<!DOCTYPE html>\n<p>standards, changed</p>\n");
    run = classic();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Out("doctype.html") + "\n");
    EXPECT_THAT(run.err, HasSubstr("warning: " + in + "/doctype.html: its classic page loses the DOCTYPE"));
    EXPECT_THAT(run.err, ::testing::Not(HasSubstr("bom.html"))) << "left alone, so not warned of again";
}

// Re-runs are asked for: a run without --incremental (and without a project) writes everything and asks before
// replacing, as ever, and leaves the last manifest as it was.
TEST_F(Incremental, WithoutItARunAsksAboutEveryOutputAsBefore)
{
    ASSERT_EQ(Run({"--incremental"}).exitCode, 0);
    const std::string manifest = ReadBytes(Out(".vantrell-manifest"));
    auto run = Run({});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    for (const char* name : {"a.html", "style.css", "sub/b.html"})
        EXPECT_THAT(run.err, HasSubstr("kept: " + Out(name)));
    run = Run({"--yes"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Out("a.html") + "\n" + Out("style.css") + "\n" + Out("sub/b.html") + "\n");
    EXPECT_EQ(ReadBytes(Out(".vantrell-manifest")), manifest);
}

TEST_F(Incremental, AnOutputChangedByHandIsAskedAboutAsAlways)
{
    ASSERT_EQ(Run({"--incremental"}).exitCode, 0);
    WriteBytes(Out("a.html"), "mine now\n");
    // Its source unchanged: the output is written again, but only after a yes.
    auto run = Run({"--incremental"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("kept: " + Out("a.html")));
    EXPECT_EQ(ReadBytes(Out("a.html")), "mine now\n");
    run = Run({"--incremental"}, {TStdin::Terminal, "y\n"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr(Out("a.html") + " already exists. Overwrite?"));
    EXPECT_EQ(FindPageLayout(ReadBytes(Out("a.html"))), TPageLayout::Modern);
    // And after that it is this program's again.
    EXPECT_EQ(Run({"--incremental"}).out, "");

    // A file in the folder the manifest never named is never this program's, even with a source of its name.
    Input("new.html", "<p>new</p>\n");
    WriteBytes(Out("new.html"), "someone else's\n");
    run = Run({"--incremental"});
    EXPECT_THAT(run.err, HasSubstr("kept: " + Out("new.html")));
    EXPECT_EQ(ReadBytes(Out("new.html")), "someone else's\n");
}

TEST_F(Incremental, ASourceThatIsGoneTakesOnlyItsOwnUnchangedOutputWithIt)
{
    Input("old.html", "<p>old</p>\n");
    Input("edited.html", "<p>edited</p>\n");
    ASSERT_EQ(Run({"--incremental"}).exitCode, 0);
    WriteBytes(Out("mine.txt"), "never written by the program\n");
    WriteBytes(Out("edited.html"), "changed by hand\n");

    // Fewer inputs named is not a source gone: nothing is removed.
    auto run = RunProgram(Cli, {"encrypt", "-r", "--incremental", "--layout", "modern", "-o", out, in + "/sub"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(Out("old.html")));

    std::filesystem::remove(in + "/old.html");
    std::filesystem::remove(in + "/edited.html");
    run = Run({"--incremental", "--dry-run"});
    EXPECT_EQ(run.out, "remove " + Out("old.html") + "\n");
    EXPECT_TRUE(std::filesystem::exists(Out("old.html")));

    run = Run({"--incremental"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "removed: " + Out("old.html") + "\n");
    EXPECT_THAT(run.err, HasSubstr("kept: " + Out("edited.html") + " (its source is gone"));
    EXPECT_FALSE(std::filesystem::exists(Out("old.html")));
    EXPECT_EQ(ReadBytes(Out("edited.html")), "changed by hand\n");
    EXPECT_EQ(ReadBytes(Out("mine.txt")), "never written by the program\n");
    EXPECT_EQ(Run({"--incremental"}).out, "") << "said once";
}

TEST_F(Incremental, AManifestThatIsNotOneIsNone)
{
    ASSERT_EQ(Run({"--incremental"}).exitCode, 0);
    for (const std::string text : {"", "vantrell-manifest 1\nno tabs here\n", "something else\n"}) {
        WriteBytes(Out(".vantrell-manifest"), text);
        // Nothing is this program's: every output is asked about, so kept without a terminal.
        const auto run = Run({"--incremental"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr("kept: " + Out("a.html")));
    }
    // The manifest is no part of a site walked from the output folder.
    const auto run = RunProgram(Cli, {"decrypt", "-r", "-o", temp / "back", out});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(temp / "back/.vantrell-manifest"));
}

TEST_F(Incremental, ItNeedsAnOutputFolder)
{
    for (const char* option : {"--incremental", "--full-run"}) {
        const auto run = RunProgram(Cli, {"encrypt", "-r", option, "--in-place", in});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_THAT(run.err, HasSubstr(std::string(option) + " applies only to encrypt and decrypt with -o DIR"));
    }
}

} // namespace
} // namespace vantrell
