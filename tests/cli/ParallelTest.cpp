// SPDX-License-Identifier: MIT
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ProcessRunner.h"
#include "TempDir.h"
#include "TmpfsMount.h"

namespace vantrell {
namespace {

using test::ReadBytes;
using test::RunProgram;
using test::TRunOptions;
using test::TRunResult;
using test::TStdin;
using test::TTempDir;
using test::WriteBytes;

const std::string Cli = VANTRELL_CLI_PATH;

std::map<std::string, std::string> TreeOf(const std::string& root)
{
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        tree[entry.path().lexically_relative(root).string()] =
            entry.is_regular_file() ? ReadBytes(entry.path().string()) : "folder";
    return tree;
}

std::string WithoutFolder(std::string text, const std::string& folder)
{
    for (std::size_t at; (at = text.find(folder)) != std::string::npos;)
        text.replace(at, folder.size(), "OUT");
    return text;
}

// Each question, up to its "[y/N]", and each "kept:" note, one a line, in the order they were shown.
std::string QuestionsAndNotes(const std::string& terminal)
{
    std::string said;
    std::size_t lineStart = 0;
    while (lineStart < terminal.size()) {
        std::size_t lineEnd = terminal.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = terminal.size();
        const std::string line = terminal.substr(lineStart, lineEnd - lineStart);
        const std::size_t question = line.find("Overwrite? [y/N]");
        const std::size_t kept = line.find("kept: ");
        if (question != std::string::npos) {
            const std::size_t start = line.rfind("vantrell-cli: ", question);
            said += line.substr(start, question + 16 - start) + "\n";
        } else if (kept != std::string::npos) {
            said += line.substr(kept) + "\n";
        }
        lineStart = lineEnd + 1;
    }
    return said;
}

// A run with several workers prints, writes and ends exactly as with one: the same listing in the same order,
// the same failures and kept files, the same bytes in every file.
// On a tmpfs of its own: the order and bytes are what is compared, and ten thousand fresh files on a shared disk
// would make the test wait on other programs' write-back.
class Parallel : public ::testing::Test {
protected:
    TTempDir base;
    std::unique_ptr<test::TTmpfsMount> mount;
    TTempDir& temp = base;
    std::string site = base / "site";

    void SetUp() override
    {
        std::string whyNot;
        mount = test::TTmpfsMount::Mount(base.Path(), "size=512m", false, whyNot);
        if (!mount)
            GTEST_LOG_(INFO) << "on the disk: " << whyNot;
    }

    void MakeSite(int folders, int filesPerFolder)
    {
        ASSERT_EQ(::mkdir(site.c_str(), 0755), 0);
        for (int f = 0; f < folders; ++f) {
            const std::string folder = site + "/f" + std::to_string(f);
            ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
            for (int i = 0; i < filesPerFolder; ++i) {
                const std::string n = std::to_string(f * filesPerFolder + i);
                if (i % 50 == 7)  // server-side code: fails without --force
                    WriteBytes(folder + "/p" + n + ".html", "<?php echo " + n + "; ?>");
                else if (i % 10 == 3)
                    WriteBytes(folder + "/i" + n + ".png", std::string(1 + i % 7, static_cast<char>(i)));
                else
                    WriteBytes(folder + "/p" + n + ".html", "<p>page " + n + "</p>\n" + std::string(i % 13, 'x'));
            }
        }
    }

    // Outputs that exist before the run: kept without a yes.
    void PlantKept(const std::string& out, int folders, int step = 3)
    {
        for (int f = 0; f < folders; f += step) {
            ASSERT_EQ(::mkdir((out).c_str(), 0755) == 0 || errno == EEXIST, true);
            ASSERT_EQ(::mkdir((out + "/f" + std::to_string(f)).c_str(), 0755), 0);
            WriteBytes(out + "/f" + std::to_string(f) + "/p" + std::to_string(f * 100) + ".html", "kept");
        }
    }
};

TEST_F(Parallel, TwoWorkersGiveTheTreeListingAndStatusOfOne)
{
    constexpr int Folders = 100;
    MakeSite(Folders, 100);  // 10,000 files
    std::map<std::string, std::string> trees[2];
    TRunResult runs[2];
    for (const int jobs : {1, 2}) {
        const std::string out = temp / ("out-j" + std::to_string(jobs));
        PlantKept(out, Folders);
        TRunResult& run = runs[jobs - 1];
        run = RunProgram(Cli, {"encrypt", "-r", "-k", "-j", std::to_string(jobs), "-o", out, site});
        run.out = WithoutFolder(run.out, out);
        run.err = WithoutFolder(run.err, out);
        trees[jobs - 1] = TreeOf(out);
    }
    EXPECT_EQ(runs[0].exitCode, 1);
    EXPECT_THAT(runs[0].err, ::testing::HasSubstr("kept: OUT/f99/p9900.html\n"));
    EXPECT_THAT(runs[0].err, ::testing::HasSubstr("server-side code"));
    EXPECT_THAT(runs[0].err, ::testing::HasSubstr(" written, 34 kept, 200 failed"));
    EXPECT_EQ(runs[1].exitCode, runs[0].exitCode);
    EXPECT_TRUE(runs[1].out == runs[0].out) << "the listings differ";
    EXPECT_EQ(runs[1].err, runs[0].err);
    EXPECT_EQ(trees[0].size(), 9800u + Folders);
    EXPECT_TRUE(trees[1] == trees[0]) << "the trees differ";
}

TEST_F(Parallel, QuestionsAtATerminalComeOneAtATimeInInputOrder)
{
    MakeSite(3, 100);
    std::string transcripts[2];
    std::map<std::string, std::string> trees[2];
    for (const int jobs : {1, 2}) {
        const std::string out = temp / ("out-j" + std::to_string(jobs));
        PlantKept(out, 3, 1);
        // Yes, no, yes: the answers must meet the files in input order.
        const TRunResult run = RunProgram(Cli, {"encrypt", "-r", "-j", std::to_string(jobs), "--force", "-o", out, site},
                                          TRunOptions{TStdin::Terminal, "y\nn\ny\n"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Where the terminal echoes the typed answer depends on timing; the questions and notes do not.
        transcripts[jobs - 1] = QuestionsAndNotes(WithoutFolder(run.err, out));
        trees[jobs - 1] = TreeOf(out);
    }
    EXPECT_THAT(transcripts[0], ::testing::HasSubstr("OUT/f0/p0.html already exists. Overwrite? [y/N]"));
    EXPECT_EQ(transcripts[1], transcripts[0]);
    EXPECT_THAT(transcripts[0], ::testing::HasSubstr("OUT/f2/p200.html already exists. Overwrite? [y/N]"));
    EXPECT_NE(trees[0]["f0/p0.html"], "kept");
    EXPECT_EQ(trees[0]["f1/p100.html"], "kept");
    EXPECT_NE(trees[0]["f2/p200.html"], "kept");
    EXPECT_TRUE(trees[1] == trees[0]) << "the trees differ";
}

// On a disk too small for the whole run, files worked out at once take each other's room: the file that failed
// beside others is tried again alone, so every -j fails the file -j 1 fails and writes all that -j 1 writes.
TEST_F(Parallel, ANearlyFullDiskFailsTheFileOneWorkerFails)
{
    ASSERT_EQ(::mkdir(site.c_str(), 0755), 0);
    WriteBytes(site + "/index.html", "<p>index</p>\n");
    for (int i = 1; i <= 6; ++i)
        WriteBytes(site + "/big" + std::to_string(i) + ".html", std::string(600 << 10, static_cast<char>('a' + i)));
    for (const bool keepGoing : {false, true}) {
        SCOPED_TRACE(keepGoing ? "--keep-going" : "stopping at the first failure");
        std::map<std::string, std::string> trees[3];
        TRunResult runs[3];
        const int jobCounts[3] = {1, 2, 4};
        for (int r = 0; r < 3; ++r) {
            const std::string out = temp / ("small-" + std::to_string(keepGoing) + "-" + std::to_string(r));
            ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
            std::string whyNot;
            const auto small = test::TTmpfsMount::Mount(out, "size=2m", false, whyNot);
            if (!small)
                GTEST_SKIP() << whyNot;
            std::vector<std::string> args = {"encrypt", "-r", "-j", std::to_string(jobCounts[r]), "-o", out, site};
            if (keepGoing)
                args.insert(args.begin() + 1, "-k");
            runs[r] = RunProgram(Cli, args);
            runs[r].out = WithoutFolder(runs[r].out, out);
            runs[r].err = WithoutFolder(runs[r].err, out);
            trees[r] = TreeOf(out);
        }
        EXPECT_EQ(runs[0].exitCode, 1);
        EXPECT_THAT(runs[0].out, ::testing::HasSubstr("OUT/big3.html\n"));
        EXPECT_THAT(runs[0].err, ::testing::HasSubstr("big4.html"));
        EXPECT_THAT(runs[0].err, ::testing::HasSubstr("No space left on device"));
        for (int r = 1; r < 3; ++r) {
            SCOPED_TRACE(testing::Message() << "-j " << jobCounts[r]);
            EXPECT_EQ(runs[r].exitCode, runs[0].exitCode);
            EXPECT_EQ(runs[r].out, runs[0].out);
            EXPECT_EQ(runs[r].err, runs[0].err);
            EXPECT_TRUE(trees[r] == trees[0]) << "the trees differ";
        }
    }
}

// The most -j takes fits the usual limit of 1,024 open files with a backup of each page, the worst case; one
// more is refused.
TEST_F(Parallel, TheLargestJobCountFitsTheUsualOpenFileLimit)
{
    // Enough pages to fill every worker's window twice over.
    ASSERT_EQ(::mkdir(site.c_str(), 0755), 0);
    for (int i = 0; i < 600; ++i)
        WriteBytes(site + "/p" + std::to_string(i) + ".html", "<p>" + std::to_string(i) + "</p>\n");
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit usual = old;
    usual.rlim_cur = std::min<rlim_t>(old.rlim_max, 1024);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &usual), 0);
    const TRunResult most = RunProgram(Cli, {"encrypt", "-r", "-q", "-j", "128", "--in-place=.orig", site});
    const TRunResult more = RunProgram(Cli, {"decrypt", "-r", "-q", "-j", "129", "--in-place", site});
    ::setrlimit(RLIMIT_NOFILE, &old);

    EXPECT_EQ(most.exitCode, 0) << most.err;
    EXPECT_EQ(most.err, "");
    EXPECT_EQ(ReadBytes(site + "/p599.html.orig"), "<p>599</p>\n");
    EXPECT_EQ(more.exitCode, 2);
    EXPECT_EQ(more.err, "vantrell-cli: -j takes a number of files from 1 to 128\nTry 'vantrell-cli --help'\n");
}

} // namespace
} // namespace vantrell
