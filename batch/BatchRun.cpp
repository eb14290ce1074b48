// SPDX-License-Identifier: MIT
#include "BatchRun.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FileIO.h"
#include "JobRun.h"
#include "OutputPath.h"

namespace vantrell {

std::string FailureReportText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

namespace {

// The window's list, read an item at a time as the run reaches it, each output composed by the window's path
// rules. One worker only: the host is asked on the calling thread.
class TListedJobs final : public TJobList {
public:
    TListedJobs(TBatchHost& host, int count, std::string folder, TPathRules rules)
        : host_(host), folder_(std::move(folder)), rules_(rules), jobs_(static_cast<std::size_t>(count))
    {
    }
    std::size_t Size() const override { return jobs_.size(); }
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

TBatchOutcome RunBatch(TBatchDirection direction, TBatchHost& host, const TBatchOptions& options)
{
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
    // One worker, nothing in place, no backups, no dry run: the window asks per file, in list order.
    TJobOptions run;
    run.batch = options;
    if (!host.InputHoldsFolder()) {
        TListedJobs jobs(host, host.InputCount(), folder, options.rules);
        return RunJobs(direction, jobs, host, run);
    }
    std::vector<std::string> items;
    for (int i = 0; i < host.InputCount(); ++i)
        items.push_back(host.InputItem(i));
    if (FindOutputInsideInput(folder, items)) {
        host.ShowMessage(std::string(OutputInsideInputMessage));
        return foreseen;
    }
    TWalkOptions walking;
    walking.recursive = true;
    walking.sizes = false;
    const TWalk walk = WalkInputs(items, folder, walking, options.rules);
    MakeWalkFolders(walk, folder);
    return RunJobs(direction, walk.jobs, host, run);
}

} // namespace vantrell
