// SPDX-License-Identifier: MIT
// The bare codec over whole corpora, into output buffers that are already in memory.
#include "BenchFiles.h"
#include "BenchRows.h"
#include "PercentCodec.h"
#include "PercentCodec_Kernels.h"

namespace vantrell::bench {
namespace {

std::string Encoded(const std::string& in)
{
    std::string out(PercentEncodedSize(in), '\0');
    PercentEncodeTo(in, out.data());
    return out;
}

constexpr int kCodecRepetitions = 3;

// Runs the codec rows with one kernel set forced, and goes back to the automatic choice afterwards.
class TForcedKernels {
public:
    explicit TForcedKernels(const TPercentKernels* kernels) { ForcePercentKernels(kernels); }
    ~TForcedKernels() { ForcePercentKernels(nullptr); }
    TForcedKernels(const TForcedKernels&) = delete;
    TForcedKernels& operator=(const TForcedKernels&) = delete;
};

void RegisterCodecRows(const std::string& corpus, const TPercentKernels* kernels, const std::string& tag)
{
    RegisterWithMemcpy("Encode" + tag + "/" + corpus, [corpus] { return Corpus(corpus); },
                       [kernels](benchmark::State& state, const std::string& in) {
                           const TForcedKernels forced(kernels);
                           std::string out(PercentEncodedSize(in), '\0');
                           for (auto _ : state) {
                               const std::size_t size = PercentEncodedSize(in);
                               benchmark::DoNotOptimize(PercentEncodeTo(in, out.data()) + size);
                               benchmark::ClobberMemory();
                           }
                       },
                       kCodecRepetitions);
    // Everything the encoder makes, escapes of the high bytes included: the densest input a decoder meets.
    RegisterWithMemcpy("Decode" + tag + "/" + corpus, [corpus] { return Encoded(Corpus(corpus)); },
                       [kernels](benchmark::State& state, const std::string& in) {
                           const TForcedKernels forced(kernels);
                           std::string out(in.size(), '\0');
                           for (auto _ : state) {
                               const TDecodeResult r = PercentDecodeTo(in, out.data());
                               if (!r.ok)
                                   state.SkipWithError("the encoded corpus did not decode");
                               benchmark::DoNotOptimize(r.written);
                               benchmark::ClobberMemory();
                           }
                       },
                       kCodecRepetitions);
}

} // namespace

void RegisterCodecBenchmarks()
{
    for (const std::string corpus : {"gb2312", "ascii", "random"})
        RegisterCodecRows(corpus, nullptr, "");
    // The slower sets this machine can also run, as a build for older CPUs would use them.
    const auto kernels = RunnablePercentKernels();
    for (std::size_t k = 1; k < kernels.size(); ++k)
        RegisterCodecRows("gb2312", kernels[k], std::string("[") + kernels[k]->name + "]");
}

} // namespace vantrell::bench
