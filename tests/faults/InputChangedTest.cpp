// SPDX-License-Identifier: MIT
// An input that was fine when it was chosen and is gone, or no longer a file, by the time the run reaches it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BatchRun.h"
#include "ScriptedHost.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using ::testing::ElementsAre;
using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;

// The scripted host, with a hook while the folder chooser is up: the user has chosen the files but the run has
// not started.
class THost : public test::TScriptedHost {
public:
    std::function<void()> onChoose;
    std::string ChooseOutputDir() override
    {
        if (onChoose)
            onChoose();
        return TScriptedHost::ChooseOutputDir();
    }
};

// Unblocks a reader stuck on opening a FIFO, so that a hang fails the test instead of stalling it.
class TFifoWatchdog {
public:
    explicit TFifoWatchdog(std::string fifo)
        : fifo_(std::move(fifo)), thread_([this] {
              for (int i = 0; i < 1000 && !done_; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              if (done_)
                  return;
              fired_ = true;
              const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0)
                  ::close(fd);
          })
    {
    }
    ~TFifoWatchdog() { Stop(); }
    void Stop()
    {
        done_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    bool Fired() const { return fired_; }

private:
    std::string fifo_;
    std::atomic<bool> done_{false};
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

enum class TWhen { WhileChoosingTheFolder, WhileAskingAboutTheFileBefore };

struct TChange {
    const char* name;
    TWhen when;
    std::function<void(const std::string&)> apply;
};

void Remove(const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0) << path; }

const TChange kChanges[] = {
    {"removed", TWhen::WhileChoosingTheFolder, Remove},
    {"removed mid-run", TWhen::WhileAskingAboutTheFileBefore, Remove},
    {"replaced by a folder", TWhen::WhileChoosingTheFolder,
     [](const std::string& p) {
         Remove(p);
         ASSERT_EQ(::mkdir(p.c_str(), 0755), 0);
     }},
    {"replaced by a FIFO", TWhen::WhileAskingAboutTheFileBefore,
     [](const std::string& p) {
         Remove(p);
         ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
     }},
    {"replaced by a link to a device", TWhen::WhileChoosingTheFolder,
     [](const std::string& p) {
         Remove(p);
         ASSERT_EQ(::symlink("/dev/null", p.c_str()), 0);
     }},
};

TEST(InputChanged, RunStopsAtTheChangedInputWithItsPathAndKeepsWhatWasDone)
{
    for (const TChange& change : kChanges) {
        SCOPED_TRACE(change.name);
        TTempDir temp;
        const std::string in = temp / "in";
        const std::string out = temp / "out";
        ASSERT_EQ(::mkdir(in.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
        for (const char* name : {"a.html", "b.html", "c.html"})
            WriteBytes(in + "/" + name, std::string("<p>") + name + "</p>");
        const std::string changed = in + "/b.html";
        // An old a.html in the output folder brings up the question just before b.html is read.
        WriteBytes(out + "/a.html", "old");

        THost host;
        host.inputs = {in + "/a.html", changed, in + "/c.html"};
        host.outputDir = out;
        host.answers = {true};
        if (change.when == TWhen::WhileChoosingTheFolder)
            host.onChoose = [&] { change.apply(changed); };
        else
            host.onAsk = [&] { change.apply(changed); };

        TFifoWatchdog watchdog(changed);
        const TBatchOutcome outcome = RunBatch(TBatchDirection::Encrypt, host, {.rules = TPathRules::Posix});
        watchdog.Stop();
        const std::string message = outcome.failures.empty() ? std::string() : outcome.failures.front().message;

        EXPECT_FALSE(watchdog.Fired()) << "the run hung on the changed input";
        EXPECT_EQ(outcome.end, TBatchEnd::Failed);
        EXPECT_EQ(outcome.end, TBatchEnd::Failed);
        EXPECT_EQ(message, "Cannot open file " + changed);
        EXPECT_THAT(host.outputList, ElementsAre(out + "/a.html"));
        EXPECT_NE(ReadBytes(out + "/a.html"), "old") << "the item before the failure was not written";
        EXPECT_FALSE(std::filesystem::exists(out + "/b.html"));
        EXPECT_FALSE(std::filesystem::exists(out + "/c.html")) << "an item after the failure was processed";
        EXPECT_EQ(host.gauge.Progress(), 1);
        EXPECT_TRUE(host.messages.empty()) << "a failure is not a foreseen condition";
    }
}

} // namespace
} // namespace vantrell
