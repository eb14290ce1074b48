// SPDX-License-Identifier: MIT
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "BatchRun.h"
#include "Exception.h"
#include "PageText.h"
#include "ScriptPage.h"
#include "ScriptedHost.h"
#include "TempDir.h"
#include "TmpfsMount.h"

namespace vantrell {
namespace {

using ::testing::ElementsAre;
using namespace test;

// The message of the one failure the run ended with.
std::string RunExpectingFailure(TBatchDirection direction, TScriptedHost& host)
{
    const TBatchOutcome outcome = RunBatch(direction, host, {.rules = TPathRules::Posix});
    EXPECT_EQ(outcome.end, TBatchEnd::Failed);
    // The failure is indexed below, so any other count must return here; the empty string then
    // fails the caller's comparison too.
    if (outcome.failures.size() != 1) {
        ADD_FAILURE() << "expected one failure, got " << outcome.failures.size();
        return {};
    }
    // The index counts positions in host.inputs, not failures, and the item is the input's path as
    // the host gave it.
    EXPECT_EQ(outcome.failures[0].item, host.inputs.at(static_cast<std::size_t>(outcome.failures[0].index)));
    return outcome.failures[0].message;
}

mode_t ModeOf(const std::string& path)
{
    // Zeroed, so that a failed stat yields mode 0 rather than stray bits.
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // The mask drops the file type bits: a regular file's 0100444 becomes 0444.
    return info.st_mode & 07777;
}

// Members are initialised in the order they are declared, so temp must stay above in and out,
// which are built from it. GoogleTest makes a new fixture for each test, so folders and host start
// fresh.
class BatchRun : public ::testing::Test {
protected:
    TTempDir temp;
    std::string in = temp / "in";
    std::string out = temp / "out";
    TScriptedHost host;

    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::create_directory(in));
        ASSERT_TRUE(std::filesystem::create_directory(out));
        host.outputDir = out;
    }

    // Writes the file and queues its path, so the order of calls is the order of the run and gives
    // each item its index. A name may hold a subfolder, which must exist by then.
    std::string Input(const std::string& name, const std::string& bytes)
    {
        const std::string path = in + "/" + name;
        WriteBytes(path, bytes);
        host.inputs.push_back(path);
        return path;
    }
};

TEST_F(BatchRun, PreconditionsShowTheirMessageAndTouchNothingElse)
{
    struct TCase {
        TBatchDirection direction;
        bool withInput;
        std::string message;
        std::vector<std::string> calls;
    };
    // Without inputs the run ends before it asks for a folder; with one, it ends at the empty
    // answer. The calls are compared as a whole, so one extra call fails the case.
    const std::vector<TCase> cases = {
        {TBatchDirection::Encrypt, false, "请先选择选择要加密的文件。", {"InputCount", "ShowMessage"}},
        {TBatchDirection::Decrypt, false, "请先选择选择要解密的文件。", {"InputCount", "ShowMessage"}},
        {TBatchDirection::Encrypt, true, "您必须选择一个输出目录。", {"InputCount", "ChooseOutputDir", "ShowMessage"}},
        {TBatchDirection::Decrypt, true, "您必须选择一个输出目录。", {"InputCount", "ChooseOutputDir", "ShowMessage"}},
    };
    for (const auto& c : cases) {
        TScriptedHost fresh;
        fresh.outputDir = "";  // Cancel in the folder browser
        // This file is never created: the run has to end before it fetches the item, let alone
        // opens it.
        if (c.withInput)
            fresh.inputs.push_back(temp / "a.html");
        EXPECT_EQ(RunBatch(c.direction, fresh, {.rules = TPathRules::Posix}).end, TBatchEnd::Foreseen);
        EXPECT_EQ(fresh.calls, c.calls) << c.message;
        EXPECT_THAT(fresh.messages, ElementsAre(c.message));
        // A run that got further would set the maximum to its number of inputs, here 1, so 100
        // shows the gauge as it was built.
        EXPECT_EQ(fresh.gauge.MaxValue(), 100) << "gauge touched for: " << c.message;
    }
}

TEST_F(BatchRun, ThreeFilesStepTheGaugePauseAndReturnItToZero)
{
    const std::string a = Input("a.html", "a");
    const std::string b = Input("b.html", "b\n");
    const std::string c = Input("c.html", "");

    const TBatchOutcome outcome = RunBatch(TBatchDirection::Encrypt, host, {.rules = TPathRules::Posix});

    EXPECT_EQ(outcome.end, TBatchEnd::Done);
    EXPECT_TRUE(outcome.failures.empty());

    // InputCount comes twice, for the check at the start and again once the folder is chosen.
    // Reads of the gauge's progress are not recorded, so they do not show up here.
    EXPECT_THAT(host.calls,
                ElementsAre("InputCount", "ChooseOutputDir", "InputCount", "SetGaugeMin 0", "SetGaugeMax 3",
                            "InputItem 0", "AppendOutput " + out + "/a.html", "SetGaugeProgress 1",
                            "InputItem 1", "AppendOutput " + out + "/b.html", "SetGaugeProgress 2",
                            "InputItem 2", "AppendOutput " + out + "/c.html", "SetGaugeProgress 3",
                            "CompletionPause", "SetGaugeProgress 0"));
    // The first "0" is recorded when the maximum is set, the last when progress goes back after
    // the pause.
    EXPECT_THAT(host.gaugeTrace, ElementsAre("0", "1", "2", "3", "pause", "0"));
    // A last line without a line end and one ending in a bare LF both come out with %0D%0A, while
    // an empty file gets no line at all.
    EXPECT_EQ(ReadBytes(out + "/a.html"), ClassicPage("a%0D%0A"));
    EXPECT_EQ(ReadBytes(out + "/b.html"), ClassicPage("b%0D%0A"));
    EXPECT_EQ(ReadBytes(out + "/c.html"), ClassicPage(""));
    EXPECT_EQ(ReadBytes(a), "a") << "an input was changed";
}

TEST_F(BatchRun, DecryptWritesTheTextEachPageWasMadeFrom)
{
    // Covers an escaped plus sign, escaped line ends and two raw bytes above 0x7F, which must come
    // through unchanged.
    Input("page.html", ClassicPage("x %2B y%0D%0A\xC4\xE3%0D%0A"));
    RunBatch(TBatchDirection::Decrypt, host, {.rules = TPathRules::Posix});
    EXPECT_EQ(ReadBytes(out + "/page.html"), "x + y\r\n\xC4\xE3\r\n");
    EXPECT_THAT(host.outputList, ElementsAre(out + "/page.html"));
}

TEST_F(BatchRun, SecondRunAsksForEveryFileAndNoKeepsFileAndModeButStillListsAndSteps)
{
    Input("a.html", "a");
    Input("b.html", "b");
    RunBatch(TBatchDirection::Encrypt, host, {.rules = TPathRules::Posix});
    // Contents no run would produce, and a mode a new file would not get, make any rewrite
    // visible. The write has to come before the chmod that takes write permission away.
    WriteBytes(out + "/a.html", "old a");
    ASSERT_EQ(::chmod((out + "/a.html").c_str(), 0444), 0);

    host.answers = {false, false};
    host.gaugeTrace.clear();
    RunBatch(TBatchDirection::Encrypt, host, {.rules = TPathRules::Posix});

    EXPECT_THAT(host.questions, ElementsAre(out + "/a.html", out + "/b.html"));
    EXPECT_THAT(host.calls, ::testing::Contains("AppendOutput kept " + out + "/a.html"));
    EXPECT_EQ(ReadBytes(out + "/a.html"), "old a");
    EXPECT_EQ(ModeOf(out + "/a.html"), 0444u);
    // Four entries, as the list still holds the first run's two; a kept file is listed like a
    // written one.
    EXPECT_THAT(host.outputList,
                ElementsAre(out + "/a.html", out + "/b.html", out + "/a.html", out + "/b.html"));
    EXPECT_THAT(host.gaugeTrace, ElementsAre("0", "1", "2", "pause", "0"));
}

TEST_F(BatchRun, YesReplacesAReadOnlyFileWithAWritableOne)
{
    Input("a.html", "a");
    WriteBytes(out + "/a.html", "old");
    ASSERT_EQ(::chmod((out + "/a.html").c_str(), 0444), 0);
    host.answers = {true};

    RunBatch(TBatchDirection::Encrypt, host, {.rules = TPathRules::Posix});

    EXPECT_EQ(ReadBytes(out + "/a.html"), ClassicPage("a%0D%0A"));
    EXPECT_NE(ModeOf(out + "/a.html") & S_IWUSR, 0u) << "the new file kept the read-only state";
}

#ifndef _WIN32  // no such bits there
// A new output has its input's permission bits less the umask, as a copy has: a private page stays private and
// a script keeps its execute bits.
TEST_F(BatchRun, NewOutputTakesItsInputsBitsLessTheUmask)
{
    // Only shared.html loses a bit to the umask: 0664 less 022 is 0644. The other modes must come
    // through as they are.
    const std::vector<std::pair<std::string, mode_t>> inputs = {
        {"private.html", 0600}, {"run.cgi", 0755}, {"shared.html", 0664}, {"plain.html", 0644}};
    for (const auto& [name, mode] : inputs)
        ASSERT_EQ(::chmod(Input(name, "<p>x</p>").c_str(), mode), 0);
    // The umask belongs to the whole process, so it is put back before the first assertion that
    // could leave the test.
    const mode_t previous = ::umask(022);
    const TBatchOutcome outcome = RunBatch(TBatchDirection::Encrypt, host, {.rules = TPathRules::Posix});
    ::umask(previous);

    ASSERT_EQ(outcome.end, TBatchEnd::Done);
    for (const auto& [name, mode] : inputs)
        EXPECT_EQ(ModeOf(out + "/" + name), mode & ~mode_t{022}) << name;
}
#endif

TEST_F(BatchRun, TwoInputsWithOneFileNameAskForTheSecond)
{
    ASSERT_TRUE(std::filesystem::create_directory(in + "/x"));
    Input("same.html", "first");
    Input("x/same.html", "second");
    // One answer is enough: the first file finds the name free, and the second then meets the
    // output this same run has just written.
    host.answers = {true};

    RunBatch(TBatchDirection::Encrypt, host, {.rules = TPathRules::Posix});

    EXPECT_THAT(host.questions, ElementsAre(out + "/same.html"));
    EXPECT_EQ(ReadBytes(out + "/same.html"), ClassicPage("second%0D%0A"));
    EXPECT_THAT(host.outputList, ElementsAre(out + "/same.html", out + "/same.html"));
}

TEST_F(BatchRun, OutputFolderOfTheInputYesWritesTheFormLoadedBeforeTheQuestionNoLeavesIt)
{
    host.outputDir = in;
    const std::string a = Input("a.html", "a");
    const std::string b = Input("b.html", "b");
    // The input changes while the first question is up, which asks again; Yes must still write what was loaded
    // before it.
    host.answers = {true, true, false};
    host.onAsk = [&] {
        if (host.questions.size() == 1)
            WriteBytes(a, "changed meanwhile");
    };

    RunBatch(TBatchDirection::Encrypt, host, {.rules = TPathRules::Posix});

    EXPECT_EQ(ReadBytes(a), ClassicPage("a%0D%0A"));
    EXPECT_EQ(ReadBytes(b), "b");
    EXPECT_THAT(host.outputList, ElementsAre(a, b));
}

TEST_F(BatchRun, MissingInputStopsTheRunWithItemsBeforeDoneAndTheNextRunCountsOn)
{
    Input("a.html", "a");
    const std::string missing = in + "/gone.html";
    // Queued without Input, so that no such file exists.
    host.inputs.push_back(missing);
    Input("c.html", "c");

    EXPECT_EQ(RunExpectingFailure(TBatchDirection::Encrypt, host), "Cannot open file " + missing);

    EXPECT_THAT(host.outputList, ElementsAre(out + "/a.html"));
    EXPECT_EQ(ReadBytes(out + "/a.html"), ClassicPage("a%0D%0A"));
    EXPECT_FALSE(std::filesystem::exists(out + "/c.html")) << "an item after the failure was processed";
    EXPECT_THAT(host.gaugeTrace, ElementsAre("0", "1")) << "no pause and no reset after a failure";
    EXPECT_EQ(host.gauge.Progress(), 1);

    // Next run over two files: counts on from 1 and is held within 0..2.
    host.inputs = {in + "/c.html", in + "/a.html"};
    // Only a.html has an output from the first run, so only one question comes.
    host.answers = {true};
    host.gaugeTrace.clear();
    RunBatch(TBatchDirection::Encrypt, host, {.rules = TPathRules::Posix});
    // Setting the maximum to 2 records the 1 left over; the first file steps to 2 and the second
    // is held there.
    EXPECT_THAT(host.gaugeTrace, ElementsAre("1", "2", "2", "pause", "0"));
}

TEST_F(BatchRun, KeepGoingReportsEveryFailedItemInOrderAndDoesTheRest)
{
    const std::string gone1 = in + "/gone1.html";
    const std::string gone2 = in + "/gone2.html";
    host.inputs.push_back(gone1);
    Input("b.html", "b");
    host.inputs.push_back(gone2);
    Input("d.html", "d");

    const TBatchOutcome outcome =
        RunBatch(TBatchDirection::Encrypt, host, {.rules = TPathRules::Posix, .keepGoing = true});

    EXPECT_EQ(outcome.end, TBatchEnd::Failed);
    ASSERT_EQ(outcome.failures.size(), 2u);
    EXPECT_EQ(outcome.failures[0].index, 0);
    EXPECT_EQ(outcome.failures[0].message, "Cannot open file " + gone1);
    EXPECT_EQ(outcome.failures[1].index, 2);
    EXPECT_EQ(outcome.failures[1].item, gone2);
    EXPECT_THAT(host.outputList, ElementsAre(out + "/b.html", out + "/d.html"));
    EXPECT_EQ(ReadBytes(out + "/d.html"), ClassicPage("d%0D%0A"));
    // Only the two written files step the gauge, so it stops at 2 of 4.
    EXPECT_THAT(host.gaugeTrace, ElementsAre("0", "1", "2")) << "a run with a failure neither pauses nor resets";
}

TEST_F(BatchRun, FolderAtTheOutputNameAsksNothingAndCannotBeCreated)
{
    Input("a.html", "a");
    Input("b.html", "b");
    ASSERT_TRUE(std::filesystem::create_directory(out + "/b.html"));

    EXPECT_EQ(RunExpectingFailure(TBatchDirection::Encrypt, host), "Cannot create file " + out + "/b.html");

    // A question here would also find no answer queued.
    EXPECT_TRUE(host.questions.empty());
    EXPECT_THAT(host.outputList, ElementsAre(out + "/a.html"));
    EXPECT_TRUE(std::filesystem::is_directory(out + "/b.html"));
    EXPECT_EQ(host.gauge.Progress(), 1);
}

// A host that lets Encrypt read and transform several files at once.
class TWorkersHost final : public TScriptedHost {
public:
    explicit TWorkersHost(unsigned workers) : workers_(workers) {}
    unsigned Workers() override { return workers_; }

private:
    unsigned workers_;
};

// What the window sees of a run is the same whatever the workers: the questions in list order, the outputs listed
// and the gauge stepped after each, a No kept, and a missing input ending the run after the items before it with
// nothing after it written. Decrypt stays with one worker, so its calls read the list an item at a time.
TEST_F(BatchRun, SeveralWorkersAskListStepAndFailAsOneWorkerDoes)
{
    for (const std::string name : {"a.html", "b.html", "c.html", "e.html"})
        WriteBytes(in + "/" + name, "<p>" + name + "</p>");
    const auto seen = [](const std::vector<std::string>& calls) {
        std::vector<std::string> kept;
        for (const std::string& call : calls)
            if (!call.starts_with("InputItem"))
                kept.push_back(call);
        return kept;
    };
    struct TRun {
        std::vector<std::string> calls;
        std::vector<std::string> outputs;
        TBatchOutcome outcome;
        bool eWritten = false;
    };
    const auto run = [&](unsigned workers, TBatchDirection direction) {
        std::filesystem::remove_all(out);
        std::filesystem::create_directory(out);
        WriteBytes(out + "/b.html", "old b");
        TWorkersHost workersHost(workers);
        workersHost.outputDir = out;
        workersHost.inputs = {in + "/a.html", in + "/b.html", in + "/c.html", in + "/gone.html", in + "/e.html"};
        workersHost.answers = {false};
        TRun result;
        result.outcome = RunBatch(direction, workersHost, {.rules = TPathRules::Posix});
        result.calls = direction == TBatchDirection::Encrypt ? seen(workersHost.calls) : workersHost.calls;
        result.outputs = workersHost.outputList;
        result.eWritten = std::filesystem::exists(out + "/e.html");
        return result;
    };
    const TRun alone = run(1, TBatchDirection::Encrypt);
    ASSERT_EQ(alone.outcome.end, TBatchEnd::Failed);
    EXPECT_THAT(alone.outputs, ElementsAre(out + "/a.html", out + "/b.html", out + "/c.html"));
    for (const unsigned workers : {2U, 4U, 16U}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        const TRun many = run(workers, TBatchDirection::Encrypt);
        EXPECT_EQ(many.calls, alone.calls);
        EXPECT_EQ(many.outputs, alone.outputs);
        ASSERT_EQ(many.outcome.failures.size(), 1U);
        EXPECT_EQ(many.outcome.failures[0].index, 3);
        EXPECT_EQ(many.outcome.failures[0].message, "Cannot open file " + in + "/gone.html");
        EXPECT_EQ(ReadBytes(out + "/b.html"), "old b");
        EXPECT_FALSE(many.eWritten) << "an item after the failure was written";
    }
    EXPECT_EQ(run(4, TBatchDirection::Decrypt).calls, run(1, TBatchDirection::Decrypt).calls);
}

TEST_F(BatchRun, FailedWriteAfterYesLeavesTheOldFileAsItWas)
{
    std::string whyNot;
    const auto full = test::TTmpfsMount::Mount(out, "size=16k", false, whyNot);
    if (!full)
        GTEST_SKIP() << whyNot;
    // Written after the mount, which would otherwise hide it.
    WriteBytes(out + "/a.html", "old contents");
    // Fill the rest of the tmpfs so the new page cannot be written.
    {
        // Flushing each block brings a full filesystem to light in the stream's state, which ends
        // the loop. The inner scope closes the file before the run starts.
        std::ofstream filler(out + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
    }
    // Larger than the whole 16k mount, so the page could not fit even without the filler; the
    // input itself lies outside it.
    Input("a.html", std::string(64 * 1024, 'x'));
    host.answers = {true};

    const std::string message = RunExpectingFailure(TBatchDirection::Encrypt, host);

    // The full filesystem may refuse either the new file or its bytes, so both messages count.
    EXPECT_THAT(message, ::testing::AnyOf("Cannot write file " + out + "/a.html", "Cannot create file " + out + "/a.html"));
    EXPECT_EQ(ReadBytes(out + "/a.html"), "old contents");
    EXPECT_TRUE(host.outputList.empty());
}

} // namespace
} // namespace vantrell
