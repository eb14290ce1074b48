// SPDX-License-Identifier: MIT
#include "BenchRows.h"

#include <cstring>

namespace vantrell::bench {
namespace {

benchmark::internal::Benchmark* Settle(benchmark::internal::Benchmark* b, int repetitions)
{
    b->Unit(benchmark::kMillisecond);
    // With repetitions, only aggregates such as the mean and median are reported.
    if (repetitions > 1)
        b->Repetitions(repetitions)->ReportAggregatesOnly(true);
    return b;
}

} // namespace

void RegisterWithMemcpy(const std::string& name, std::function<std::string()> makeInput, TRowBody body,
                        int repetitions)
{
    // Shared by both lambdas, which run after this function has returned.
    auto input = std::make_shared<TRowInput>(std::move(makeInput));
    Settle(benchmark::RegisterBenchmark((name + "/memcpy").c_str(), [input](benchmark::State& state) {
        const std::string& in = input->Get();
        std::string out(in.size(), '\0');  // touched before timing, like every output buffer here
        for (auto _ : state) {
            std::memcpy(out.data(), in.data(), in.size());
            // This and the next call keep the compiler from dropping a copy whose result is not
            // read.
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(in.size()));
    }), repetitions);
    Settle(benchmark::RegisterBenchmark(name.c_str(), [input, body](benchmark::State& state) {
        const std::string& in = input->Get();
        body(state, in);
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(in.size()));
    }), repetitions);
}

} // namespace vantrell::bench
