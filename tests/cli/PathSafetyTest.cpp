// SPDX-License-Identifier: MIT
// The companion reads and writes where the run decided: no page replaced in place leaves its text under another
// name without a word, and no output goes through a link below the output folder.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CompanionFiles.h"
#include "ProcessRunner.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;
using namespace test;

const std::string Cli = VANTRELL_CLI_PATH;
const std::string Clear = "<p>the clear text</p>\n";

class PathSafety : public TCompanionFiles {};

// In place, a link's name or one of a file's hard links would get the page while the file itself, under its
// other names, kept the clear text: refused, naming the file, unless --force, which says what stays.
TEST_F(PathSafety, InPlaceOnALinkOrAHardLinkedFileIsRefusedUnlessForced)
{
    struct TCase {
        const char* name;
        std::vector<std::string> options;
        bool hardLink;   // else a symbolic link
        std::string stays;  // what the refusal and the warning name
    };
    const std::vector<TCase> cases = {
        {"link", {"encrypt", "--in-place"}, false, "the file it names"},
        {"link, keeping a backup", {"encrypt", "--in-place=.orig"}, false, "the file it names"},
        {"hard link", {"encrypt", "--in-place"}, true, "its other hard link"},
        {"hard link, walked", {"encrypt", "-r", "--in-place"}, true, "its other hard link"},
        {"link, decrypt", {"decrypt", "--in-place"}, false, "the file it names"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = temp / c.name;
        std::filesystem::create_directory(folder);
        const std::string file = folder + "/file.html";
        // The other name lies outside the folder a walk is given.
        const std::string site = folder + "/site";
        const std::string named = site + "/named.html";
        std::filesystem::create_directory(site);
        WriteBytes(file, Clear);
        if (c.hardLink)
            ASSERT_EQ(::link(file.c_str(), named.c_str()), 0);
        else
            ASSERT_EQ(::symlink("../file.html", named.c_str()), 0);
        std::vector<std::string> args = c.options;
        args.push_back(c.options[1] == "-r" ? site : named);

        TRunResult run = RunProgram(Cli, args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.err, HasSubstr("vantrell-cli: Cannot replace " + named + " in place: it " +
                                       (c.hardLink ? "has other hard links" : "is a symbolic link") + ", and " +
                                       c.stays + " would keep the old text\n"));
        EXPECT_EQ(ReadBytes(file), Clear);
        EXPECT_EQ(ReadBytes(named), Clear);
        EXPECT_EQ(std::filesystem::is_symlink(named), !c.hardLink);
        EXPECT_FALSE(std::filesystem::exists(named + ".orig"));
        if (c.options[0] == "decrypt")
            continue;  // --force is for encrypt alone

        args.insert(args.begin() + 1, "--force");
        run = RunProgram(Cli, args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_THAT(run.err, HasSubstr("vantrell-cli: warning: " + named + ": replaced in place, but " + c.stays +
                                       " still holds the clear text\n"));
        EXPECT_FALSE(std::filesystem::is_symlink(named));
        EXPECT_NE(ReadBytes(named), Clear);
        EXPECT_EQ(ReadBytes(file), Clear) << "the other name keeps the clear text, as the warning says";
    }
}

// A link to a folder inside the output tree is never written through, at any depth: the run refuses it, naming
// it, rather than replace a link someone made (the output folder itself may be a link: it is the one named).
TEST_F(PathSafety, FolderLinkInsideTheOutputTreeIsNotWrittenThrough)
{
    Input("site/sub/b.html", "<p>b</p>\n");
    Input("site/sub/deeper/c.html", "<p>c</p>\n");
    const std::string victim = temp / "victim";
    std::filesystem::create_directory(victim);
    ASSERT_EQ(::symlink("../victim", (out + "/sub").c_str()), 0);
    const std::string outLink = temp / "out-link";
    ASSERT_EQ(::symlink("out", outLink.c_str()), 0);

    // A dry run makes no folder, and meets the link where a file would go through it.
    const TRunResult dry = RunProgram(Cli, {"encrypt", "-r", "-y", "--dry-run", "-o", out, in + "/site"});
    EXPECT_EQ(dry.exitCode, 1);
    EXPECT_THAT(dry.err, HasSubstr("vantrell-cli: Cannot create file " + out + "/sub/b.html: " + out +
                                   "/sub is a symbolic link, which is never written through\n"));
    EXPECT_TRUE(std::filesystem::is_empty(victim));

    for (const std::string& folder : {out, outLink}) {
        SCOPED_TRACE(folder);
        const TRunResult run = RunProgram(Cli, {"encrypt", "-r", "-y", "-o", folder, in + "/site"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "vantrell-cli: Cannot create folder " + folder + "/sub: " + folder +
                               "/sub is a symbolic link, which is never written through\n");
        EXPECT_TRUE(std::filesystem::is_empty(victim));
        EXPECT_TRUE(std::filesystem::is_symlink(out + "/sub")) << "the link is left as it was";
    }
}

} // namespace
} // namespace vantrell
