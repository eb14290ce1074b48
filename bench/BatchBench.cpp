// SPDX-License-Identifier: MIT
// A whole Encrypt run over many small pages, through a host with no window; the completion pause is left out.
#include <string>
#include <vector>

#include "BatchHost.h"
#include "BatchRun.h"
#include "BenchFiles.h"
#include "BenchRows.h"
#include "SmallPages.h"

namespace vantrell::bench {
namespace {

// Answers in place of a user: supplies the inputs, agrees to every overwrite and counts messages
// without showing them. It keeps a reference to the input list, so the list must outlive the host.
class TScriptedHost final : public TBatchHost {
public:
    explicit TScriptedHost(const std::vector<std::string>& inputs) : inputs_(inputs) {}

    int InputCount() override { return static_cast<int>(inputs_.size()); }
    std::string InputItem(int index) override { return inputs_[static_cast<std::size_t>(index)]; }
    void ShowMessage(const std::string&) override { ++messages; }
    // A new folder on each call, so files written under an earlier one are not in the way.
    std::string ChooseOutputDir() override { return ScratchDir(); }
    void SetGaugeMin(int) override {}
    void SetGaugeMax(int) override {}
    int GaugeProgress() override { return progress_; }
    void SetGaugeProgress(int value) override { progress_ = value; }
    bool AskOverwrite(const std::string&) override { return true; }
    void AppendOutput(const std::string& path, TOutputFate) override { outputs.push_back(path); }
    void CompletionPause() override {}

    int messages = 0;
    std::vector<std::string> outputs;

private:
    const std::vector<std::string>& inputs_;
    int progress_ = 0;
};

} // namespace

void RegisterBatchBenchmarks()
{
    // The iteration count is fixed at three and not chosen by the library from timing; files
    // written to the scratch folders stay there until exit.
    benchmark::RegisterBenchmark("BatchRun/no-window", [](benchmark::State& state) {
        const std::vector<std::string>& pages = SmallPages();
        for (auto _ : state) {
            // A new host each time starts the counts at zero, so the check below sees this run
            // only.
            TScriptedHost host(pages);
            RunBatch(TBatchDirection::Encrypt, host);
            if (host.outputs.size() != pages.size() || host.messages != 0)
                state.SkipWithError("the run did not write every page");
        }
        // Items are pages, so the reported rate is in pages per second.
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * SmallPageCount);
    })->Unit(benchmark::kMillisecond)->Iterations(3);
}

} // namespace vantrell::bench
