// The bare codec over whole corpora, into output buffers that are already in memory.
#include "BenchFiles.h"
#include "BenchRows.h"
#include "PercentCodec.h"

namespace vantrell::bench {
namespace {

std::string Encoded(const std::string& in)
{
    std::string out(PercentEncodedSize(in), '\0');
    PercentEncodeTo(in, out.data());
    return out;
}

} // namespace

void RegisterCodecBenchmarks()
{
    for (const std::string corpus : {"gb2312", "ascii", "random"}) {
        RegisterWithMemcpy("Encode/" + corpus, [corpus] { return Corpus(corpus); },
                           [](benchmark::State& state, const std::string& in) {
                               std::string out(PercentEncodedSize(in), '\0');
                               for (auto _ : state) {
                                   const std::size_t size = PercentEncodedSize(in);
                                   benchmark::DoNotOptimize(PercentEncodeTo(in, out.data()) + size);
                                   benchmark::ClobberMemory();
                               }
                           });
        // Everything the encoder makes, escapes of the high bytes included: the densest input a decoder meets.
        RegisterWithMemcpy("Decode/" + corpus, [corpus] { return Encoded(Corpus(corpus)); },
                           [](benchmark::State& state, const std::string& in) {
                               std::string out(in.size(), '\0');
                               for (auto _ : state) {
                                   const TDecodeResult r = PercentDecodeTo(in, out.data());
                                   if (!r.ok)
                                       state.SkipWithError("the encoded corpus did not decode");
                                   benchmark::DoNotOptimize(r.written);
                                   benchmark::ClobberMemory();
                               }
                           });
    }
}

} // namespace vantrell::bench
