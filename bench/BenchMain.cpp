// SPDX-License-Identifier: MIT
// vantrell_bench [--corpus-dir=DIR] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchFiles.h"
#include "BenchRows.h"
#include "PercentCodec_Kernels.h"

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    // A bad argument ends the program with status 2 before anything is registered or run.
    if (!vantrell::bench::InitBenchmarks(argc, argv, rest))
        return 2;

    // Puts the name of the kernels in use into the report, so figures from different machines can
    // be told apart.
    benchmark::AddCustomContext("percent_kernels", vantrell::ActivePercentKernels().name);
    vantrell::bench::RegisterCodecBenchmarks();
    vantrell::bench::RegisterTextBenchmarks();
    vantrell::bench::RegisterFileBenchmarks();
    vantrell::bench::RegisterBatchBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
