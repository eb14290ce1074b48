// SPDX-License-Identifier: MIT
// A walked tree changed between the walk and the job that reads or writes in it: a link put in the place of a
// file or a folder leads the run nowhere outside the tree. The job list hands each job out where its input is
// about to be opened, and there the test changes the tree.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JobRun.h"
#include "ScriptedHost.h"
#include "SiteWalk.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using namespace test;
namespace fs = std::filesystem;

const std::string Key = "the key 7f3a9c";

// The walk's jobs, each handed out the first time with `change` run just before.
class TChangingJobs final : public TJobList {
public:
    TChangingJobs(std::vector<TJob> jobs, std::function<void(const TJob&)> change)
        : jobs_(std::move(jobs)), change_(std::move(change))
    {
    }
    std::size_t Size() const override { return jobs_.size(); }
    const TJob& At(std::size_t index) override
    {
        if (handedOut_.insert(index).second)
            change_(jobs_[index]);
        return jobs_[index];
    }

private:
    std::vector<TJob> jobs_;
    std::function<void(const TJob&)> change_;
    std::set<std::size_t> handedOut_;
};

// Every byte written under `root`, links not followed.
std::string AllWritten(const std::string& root)
{
    std::string bytes;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && !entry.is_symlink())
            bytes += ReadBytes(entry.path().string());
    return bytes;
}

void Link(const std::string& target, const std::string& at)
{
    ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
}

class TreeSwap : public ::testing::Test {
public:
    TTempDir temp;
    std::string site = temp / "site";
    std::string out = temp / "out";
    std::string outside = temp / "outside";
    TScriptedHost host;

    void SetUp() override { MakeTree(); }

    // The site, an empty output folder and what lies outside, afresh.
    void MakeTree()
    {
        for (const char* name : {"site", "out", "outside", "sub-away", "a-away"})
            fs::remove_all(temp / name);
        for (const std::string& folder : {site, site + "/sub", out, outside})
            ASSERT_TRUE(fs::create_directories(folder)) << folder;
        WriteBytes(site + "/a.html", "<p>a</p>");
        WriteBytes(site + "/sub/b.html", "<p>b</p>");
        WriteBytes(site + "/z.html", "<p>z</p>");
        Link("a.html", site + "/linked.html");  // a link the walk takes: it names a file in the tree
        WriteBytes(outside + "/key.txt", Key);
        WriteBytes(outside + "/b.html", Key);
    }

    // The walk's jobs run with `change` made to the tree just before the job for `name` opens its input.
    TBatchOutcome Run(const std::string& name, const std::function<void()>& change)
    {
        TWalkOptions walking;
        walking.recursive = true;
        TWalk walk = WalkInputs({site}, out, walking, TPathRules::Posix);
        MakeWalkFolders(walk, out);
        TChangingJobs jobs(walk.jobs, [&](const TJob& job) {
            if (job.input == site + "/" + name)
                change();
        });
        TJobOptions options;
        options.batch.rules = TPathRules::Posix;
        options.batch.keepGoing = true;
        return RunJobs(TBatchDirection::Encrypt, jobs, host, options);
    }
};

TEST_F(TreeSwap, InputSwappedForALinkIsRefusedAndNothingOutsideIsRead)
{
    struct TCase {
        const char* name;
        std::string job;      // the job whose input is changed
        std::function<void(TreeSwap&)> change;
        std::string message;  // the failure, path and reason
    };
    const std::vector<TCase> cases = {
        {"file", "z.html",
         [](TreeSwap& t) {
             fs::remove(t.site + "/z.html");
             Link("../outside/key.txt", t.site + "/z.html");
         },
         "Cannot open file @/z.html: @/z.html has become a symbolic link since its folder was read"},
        {"folder on the way", "sub/b.html",
         [](TreeSwap& t) {
             fs::rename(t.site + "/sub", t.temp / "sub-away");
             Link("../outside", t.site + "/sub");
         },
         "Cannot open file @/sub/b.html: @/sub has become a symbolic link since its folder was read"},
        {"file a link in the tree names", "linked.html",
         [](TreeSwap& t) {
             fs::rename(t.site + "/a.html", t.temp / "a-away");
             Link("../outside/key.txt", t.site + "/a.html");
         },
         "Cannot open file @/linked.html: @/a.html has become a symbolic link since its folder was read"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeTree();

        const TBatchOutcome outcome = Run(c.job, [&] { c.change(*this); });

        ASSERT_EQ(outcome.failures.size(), 1u);
        std::string expected = c.message;
        for (std::size_t at; (at = expected.find('@')) != std::string::npos;)
            expected.replace(at, 1, site);
        EXPECT_EQ(outcome.failures[0].message + ": " + outcome.failures[0].reason, expected);
        EXPECT_EQ(AllWritten(out).find(Key), std::string::npos) << "the key was read into the output";
        EXPECT_FALSE(fs::exists(out + "/" + c.job));
        EXPECT_TRUE(fs::exists(out + "/a.html") && fs::exists(out + "/sub")) << "the other jobs were written";
    }
}

// A folder of the output tree swapped for a link to a folder elsewhere after it was made: nothing is written
// through it, nothing beyond it is asked about, and the refusal names the link.
TEST_F(TreeSwap, OutputFolderSwappedForALinkIsNotWrittenThrough)
{
    const std::string victim = temp / "victim";
    ASSERT_TRUE(fs::create_directory(victim));
    WriteBytes(victim + "/b.html", "the victim's own");

    const TBatchOutcome outcome = Run("sub/b.html", [&] {
        fs::remove(out + "/sub");
        Link("../victim", out + "/sub");
    });

    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0].message, "Cannot create file " + out + "/sub/b.html");
    EXPECT_EQ(outcome.failures[0].reason, out + "/sub is a symbolic link, which is never written through");
    EXPECT_EQ(Names(victim), std::set<std::string>{"b.html"});
    EXPECT_EQ(ReadBytes(victim + "/b.html"), "the victim's own");
    EXPECT_TRUE(host.questions.empty()) << "asked about a file beyond the link";
    EXPECT_TRUE(fs::exists(out + "/z.html")) << "the jobs after it were written";
}

} // namespace
} // namespace vantrell
