// vantrell_bench [--corpus-dir=DIR] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "BenchRows.h"
#include "PercentCodec_Kernels.h"

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        constexpr const char* flag = "--corpus-dir=";
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            vantrell::bench::SetCorpusDir(argv[i] + std::strlen(flag));
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 2;

    benchmark::AddCustomContext("percent_kernels", vantrell::ActivePercentKernels().name);
    vantrell::bench::RegisterCodecBenchmarks();
    vantrell::bench::RegisterTextBenchmarks();
    vantrell::bench::RegisterFileBenchmarks();
    vantrell::bench::RegisterBatchBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
