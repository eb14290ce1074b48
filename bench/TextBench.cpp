// The transcoder as the script page calls it, beside the bare codec on the very same input.
#include "BenchFiles.h"
#include "BenchRows.h"
#include "NMURL.h"
#include "PercentCodec.h"
#include "RunSplit.h"

namespace vantrell::bench {

void RegisterTextBenchmarks()
{
    for (const std::string corpus : {"gb2312", "ascii", "random"}) {
        // The component's read over the whole text in one piece: the bare codec plus a fresh result, the way
        // EncodeText gets its own.
        RegisterWithMemcpy("TNMURL.Encode/" + corpus, [corpus] { return Corpus(corpus); },
                           [](benchmark::State& state, const std::string& in) {
                               TNMURL codec;
                               codec.InputString = in;
                               for (auto _ : state)
                                   benchmark::DoNotOptimize(codec.Encode());
                           });
        RegisterWithMemcpy("EncodeText/" + corpus, [corpus] { return Corpus(corpus); },
                           [](benchmark::State& state, const std::string& in) {
                               const TNMURL codec;
                               for (auto _ : state)
                                   benchmark::DoNotOptimize(EncodeText(in, codec));
                           });
        const auto pageBody = [corpus] { return EncodeText(Corpus(corpus), TNMURL()); };
        // The bare decoder over what DecodeText is given: high bytes pass it unchanged, so both give the same text.
        RegisterWithMemcpy("Decode(EncodeText)/" + corpus, pageBody,
                           [](benchmark::State& state, const std::string& in) {
                               std::string out(in.size(), '\0');
                               for (auto _ : state) {
                                   benchmark::DoNotOptimize(PercentDecodeTo(in, out.data()).written);
                                   benchmark::ClobberMemory();
                               }
                           },
                           3);
        RegisterWithMemcpy("DecodeText/" + corpus, pageBody, [](benchmark::State& state, const std::string& in) {
            const TNMURL codec;
            for (auto _ : state)
                benchmark::DoNotOptimize(DecodeText(in, codec));
        });
    }
}

} // namespace vantrell::bench
