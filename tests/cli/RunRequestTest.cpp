// SPDX-License-Identifier: MIT
// The walk's options reach every command that plans a run: encrypt and decrypt, their dry runs and verify find
// the same files for the same arguments, so verify never looks for a page the run did not write.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CliArguments.h"
#include "RunPlan.h"
#include "TempDir.h"

namespace vantrell::cli {
namespace {

using namespace vantrell::test;

// Flattens a plan to text so that two plans can be compared whole, order included: a job shows as
// "page a -> b" or "copy a -> b". The reason for a skip and a refusal are not shown, and a refused
// plan has no jobs.
std::vector<std::string> Lines(const TRunPlan& plan)
{
    std::vector<std::string> lines;
    for (const TJob& job : plan.walk.jobs)
        lines.push_back((job.kind == TJobKind::Page ? "page " : "copy ") + job.input + " -> " + job.output);
    for (const TSkipped& skipped : plan.walk.skipped)
        lines.push_back("skipped " + skipped.path);
    return lines;
}

// Parses and plans within the test's own process, as no program need run to learn what it would
// do. A misspelt option is reported here, where its arguments can be printed, and not as a
// puzzling difference between plans.
TRunPlan PlanOf(std::vector<std::string> args)
{
    const TCliArguments arguments = ParseCliArguments(args);
    EXPECT_EQ(arguments.error, "") << ::testing::PrintToString(args);
    return PlanRun(RunRequestOf(arguments, false));
}

TEST(RunRequest, EveryWalkOptionReachesEachCommandsPlan)
{
    TTempDir temp;
    const std::string site = temp / "site";
    std::filesystem::create_directories(site + "/drafts");
    std::filesystem::create_directories(site + "/.git");
    // The names give the options below something to act on: shop.php for --ext, notes.txt for
    // --include and for the upper-case *.TXT, index.html for --copy-as-is. Their content is just
    // "x", so plans can only go by names.
    for (const char* name : {"index.html", "notes.txt", "shop.php", "drafts/d.html", ".git/HEAD"})
        WriteBytes(site + "/" + name, "x");
    const std::string out = temp / "out";
    const std::vector<std::vector<std::string>> options = {
        {"--pages-only"},
        {"--ext", "php"},
        {"--include", "*.txt"},
        {"--exclude", "drafts"},
        {"--copy-as-is", "index.*"},
        {"--skip", "drafts/"},
        {"--skip", "*.TXT"},
        {"--in-place=.orig"},
    };
    // The plan with no option at all, against which an option's effect is measured.
    const std::vector<std::string> plain = Lines(PlanOf({"encrypt", "-r", "-o", out, site}));
    for (const std::vector<std::string>& option : options) {
        SCOPED_TRACE(::testing::PrintToString(option));
        // Puts the option between the command and the paths. In place the site is the only path;
        // otherwise an output folder is named too, since the two ways exclude each other.
        const auto plan = [&](std::vector<std::string> head) {
            head.insert(head.end(), option.begin(), option.end());
            if (option.front().starts_with("--in-place"))
                head.push_back(site);
            else
                head.insert(head.end(), {"-o", out, site});
            return Lines(PlanOf(head));
        };
        const std::vector<std::string> encrypt = plan({"encrypt", "-r"});
        // Guards the comparisons that follow: an option ignored by all the commands alike would
        // make their plans equal too.
        EXPECT_NE(encrypt, plain) << "the option changed nothing the run does";
        EXPECT_EQ(plan({"verify", "-r"}), encrypt);
        EXPECT_EQ(plan({"encrypt", "-r", "--dry-run"}), encrypt);
        EXPECT_EQ(plan({"decrypt", "-r"}), encrypt);
    }
}

// A project file's walk options are the run's as the command line's are: verify and the dry run see them too.
TEST(RunRequest, AProjectsWalkOptionsReachEachCommandsPlan)
{
    TTempDir temp;
    const std::string site = temp / "site";
    std::filesystem::create_directories(site + "/drafts");
    for (const char* name : {"index.html", "notes.txt", "shop.php", "drafts/d.html"})
        WriteBytes(site + "/" + name, "x");
    const std::string project = temp / "vantrell.toml";
    // The paths are relative and the project is named by its full path, so site and out are taken
    // from the temporary folder that holds it.
    WriteBytes(project,
               "inputs = [\"site\"]\noutput = \"out\"\nskip = [\"drafts/\"]\ncopy_as_is = [\"index.*\"]\n");
    const std::vector<std::string> encrypt = Lines(PlanOf({"encrypt", "--project", project}));
    const std::string out = temp / "out";
    // The same run spelt out on the command line. Only there is -r needed for the folder to be
    // walked.
    EXPECT_EQ(encrypt,
              Lines(PlanOf({"encrypt", "-r", "-o", out, "--skip", "drafts/", "--copy-as-is", "index.*", site})));
    EXPECT_EQ(Lines(PlanOf({"verify", "--project", project})), encrypt);
    EXPECT_EQ(Lines(PlanOf({"encrypt", "--dry-run", "--project", project})), encrypt);
    // The lines include what the walk reports as skipped, so a folder under skip must not turn up
    // there either.
    for (const std::string& line : encrypt)
        EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("drafts")));
}

TEST(RunRequest, RefusalsAreThePlansWithTheirPaths)
{
    TTempDir temp;
    const std::string site = temp / "site";
    std::filesystem::create_directories(site + "/sub");
    WriteBytes(site + "/a.html", "a");
    WriteBytes(site + "/sub/a.html", "a");
    const std::string out = temp / "out";

    // The output lies in a folder that the walk of site would enter. The refusal carries the input
    // concerned, so that a message can name it.
    const TRunPlan inside = PlanOf({"encrypt", "-r", "-o", site + "/sub", site});
    EXPECT_EQ(inside.refusal, TRunRefusal::OutputInsideInput);
    EXPECT_EQ(inside.input, site);
    // A refused plan has no jobs, so carrying it out by mistake would write nothing.
    EXPECT_TRUE(inside.walk.jobs.empty());

    // In place the pages are their own outputs: no folder holds the output.
    EXPECT_EQ(PlanOf({"encrypt", "-r", "--in-place", site}).refusal, TRunRefusal::None);

    // Files named one by one keep only their last name under the output folder, so both would
    // become out/a.html.
    const TRunPlan twice = PlanOf({"encrypt", "-r", "-o", out, site + "/sub/a.html", site + "/a.html"});
    EXPECT_EQ(twice.refusal, TRunRefusal::SharedOutput);
    // input is the file given first and otherInput the one that collides with it; the order
    // follows the arguments, not the alphabet.
    EXPECT_EQ(twice.input, site + "/sub/a.html");
    EXPECT_EQ(twice.otherInput, site + "/a.html");
    EXPECT_EQ(twice.output, out + "/a.html");
    EXPECT_TRUE(twice.walk.jobs.empty());
    EXPECT_THAT(WindowRefusalText(twice), ::testing::HasSubstr(out + "/a.html"));
}

} // namespace
} // namespace vantrell::cli
