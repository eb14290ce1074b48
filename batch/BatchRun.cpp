// SPDX-License-Identifier: MIT
#include "BatchRun.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FileIO.h"
#include "JobRun.h"
#include "OutputPath.h"
#include "RunPlan.h"
#include "ScriptPage.h"

namespace vantrell {

std::string FailureReportText(std::string_view message)
{
    std::string text(message);
    // Compared unsigned: as a signed char, a last byte such as 0xE3 would be negative and the
    // message would get no period.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

namespace {

// The window's list, read an item at a time as the run reaches it, each output composed by the window's path
// rules: the host is asked on the calling thread, so a run with several workers reads the list whole first.
class TListedJobs final : public TJobList {
public:
    TListedJobs(TBatchHost& host, int count, std::string folder, TPathRules rules)
        : host_(host), folder_(std::move(folder)), rules_(rules), jobs_(static_cast<std::size_t>(count))
    {
    }
    std::size_t Size() const override { return jobs_.size(); }
    // The jobs made so far, in list order.
    std::vector<TJob> Made() const
    {
        std::vector<TJob> made;
        for (const std::optional<TJob>& job : jobs_)
            if (job)
                made.push_back(*job);
        return made;
    }
    const TJob& At(std::size_t index) override
    {
        std::optional<TJob>& job = jobs_[index];
        if (!job) {
            std::string item = host_.InputItem(static_cast<int>(index));
            std::string output = ComposeOutputPath(folder_, item, rules_);
            job.emplace();
            job->input = std::move(item);
            job->output = std::move(output);
        }
        return *job;
    }

private:
    TBatchHost& host_;
    std::string folder_;
    TPathRules rules_;
    std::vector<std::optional<TJob>> jobs_;
};

} // namespace

TBatchOutcome RunBatch(TBatchDirection direction, TBatchHost& host, const TBatchOptions& options, TRunPlan* ran)
{
    TRunPlan unused;
    TRunPlan& plan = ran != nullptr ? *ran : unused;
    plan = {};
    TBatchOutcome foreseen;
    foreseen.end = TBatchEnd::Foreseen;
    if (host.InputCount() == 0) {
        host.ShowMessage(std::string(direction == TBatchDirection::Encrypt ? EncryptEmptyListMessage
                                                                           : DecryptEmptyListMessage));
        return foreseen;
    }
    const std::string folder = host.ChooseOutputDir();
    if (folder.empty()) {
        host.ShowMessage(std::string(NoOutputDirMessage));
        return foreseen;
    }
    // Nothing in place, no backups, no dry run: the window asks per file, in list order.
    TJobOptions run;
    run.batch = options;
    run.workers = direction == TBatchDirection::Encrypt ? std::max(1U, host.Workers()) : 1;
    if (!host.InputHoldsFolder()) {
        TListedJobs jobs(host, host.InputCount(), folder, options.rules);
        if (run.workers > 1)
            for (std::size_t i = 0; i < jobs.Size(); ++i)
                jobs.At(i);
        TBatchOutcome outcome = RunJobs(direction, jobs, host, run);
        plan.walk.jobs = jobs.Made();
        return outcome;
    }
    TRunRequest request;
    for (int i = 0; i < host.InputCount(); ++i)
        request.inputs.push_back(host.InputItem(i));
    request.outputDir = folder;
    request.walk.recursive = true;
    request.walk.sizes = false;
    request.rules = options.rules;
    plan = PlanRun(request);
    if (plan.refusal != TRunRefusal::None) {
        host.ShowMessage(WindowRefusalText(plan));
        return foreseen;
    }
    MakeWalkFolders(plan.walk, folder);
    return RunJobs(direction, plan.walk.jobs, host, run);
}

std::vector<std::string> LimitsToTell(const TFileNotes& notes, bool& classicGuess)
{
    classicGuess = false;
    std::vector<std::string> limits;
    for (const std::string& limit : notes.classicLimits) {
        if (!notes.guessedSet.empty() && limit == GuessedSetLimit)
            classicGuess = true;
        else
            limits.push_back(limit);
    }
    return limits;
}

} // namespace vantrell
