// SPDX-License-Identifier: MIT
// --skip leaves files and folders out of a walk; --exclude (--copy-as-is) copies them unchanged instead of making
// them pages. One tree shows the two apart, on every system.
#include <filesystem>
#include <set>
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

using namespace test;

const std::string Cli = VANTRELL_CLI_PATH;
const std::string Page = "<!DOCTYPE html><title>t</title><p>Hello</p>\n";

// Every file under `root`, by its path there with "/", and whether it is the page it was or a script page.
std::set<std::string> FilesOf(const std::string& root)
{
    std::set<std::string> files;
    if (!std::filesystem::exists(root))
        return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string relative = entry.path().lexically_relative(root).generic_string();
        if (entry.is_directory())
            files.insert(relative + "/");
        else
            files.insert(relative + (FindPageLayout(ReadBytes(entry.path().string())) ? " (page)" : ""));
    }
    return files;
}

class Skip : public TCompanionFiles {
protected:
    void SetUp() override
    {
        TCompanionFiles::SetUp();
        for (const char* name : {"index.html", "drafts/new.html", "vendor/lib.html", "blog/cache/old.html",
                                 "blog/post.html", "cache.html", "art/logo.psd", "art/logo.png"})
            Input(name, Page);
    }
};

TEST_F(Skip, SkipLeavesOutWhatExcludeCopiesUnchanged)
{
    struct TCase {
        std::vector<std::string> patterns;
        std::set<std::string> tree;
    };
    const std::vector<TCase> cases = {
        {{"--exclude", "drafts", "--exclude", "**/*.psd"},
         {"index.html (page)", "drafts/", "drafts/new.html", "vendor/", "vendor/lib.html (page)", "blog/",
          "blog/cache/", "blog/cache/old.html (page)", "blog/post.html (page)", "cache.html (page)", "art/",
          "art/logo.psd", "art/logo.png"}},
        {{"--skip", "drafts", "--skip", "**/*.psd"},
         {"index.html (page)", "vendor/", "vendor/lib.html (page)", "blog/", "blog/cache/",
          "blog/cache/old.html (page)", "blog/post.html (page)", "cache.html (page)", "art/", "art/logo.png"}},
        // The clearer name of --exclude; a skip wins over it.
        {{"--copy-as-is", "vendor/", "--skip", "art"},
         {"index.html (page)", "drafts/", "drafts/new.html (page)", "vendor/", "vendor/lib.html", "blog/",
          "blog/cache/", "blog/cache/old.html (page)", "blog/post.html (page)", "cache.html (page)"}},
        // A final "/" names folders only; "**/" reaches every depth, "blog/*" one.
        {{"--skip", "**/cache/", "--skip", "DRAFTS/*"},
         {"index.html (page)", "drafts/", "vendor/", "vendor/lib.html (page)", "blog/", "blog/post.html (page)",
          "cache.html (page)", "art/", "art/logo.psd", "art/logo.png"}},
    };
    for (const TCase& c : cases) {
        std::filesystem::remove_all(out);
        std::vector<std::string> args = {"encrypt", "-r", "--layout", "modern"};
        args.insert(args.end(), c.patterns.begin(), c.patterns.end());
        args.insert(args.end(), {"-o", out, in});
        const auto run = RunProgram(Cli, args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "") << "a skipped entry is not named";
        EXPECT_EQ(FilesOf(out), c.tree) << ::testing::PrintToString(c.patterns);
    }
}

TEST_F(Skip, InPlaceASkippedPageIsNotWritten)
{
    const auto run = RunProgram(Cli, {"encrypt", "-r", "--in-place", "--skip", "drafts/", "--skip", "cache*", in});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(in + "/drafts/new.html"), Page);
    EXPECT_EQ(ReadBytes(in + "/blog/cache/old.html"), Page);
    EXPECT_EQ(ReadBytes(in + "/cache.html"), Page);
    EXPECT_TRUE(FindPageLayout(ReadBytes(in + "/blog/post.html")));
}

TEST_F(Skip, ItNeedsAWalkAndAGlob)
{
    auto run = RunProgram(Cli, {"encrypt", "--skip", "drafts", "-o", out, in + "/index.html"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, ::testing::HasSubstr("--skip applies only to the folders -r walks"));
    run = RunProgram(Cli, {"encrypt", "-r", "-o", out, in, "--skip"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, ::testing::HasSubstr("--skip needs a GLOB"));
    EXPECT_TRUE(FilesOf(out).empty());
}

} // namespace
} // namespace vantrell
