// SPDX-License-Identifier: MIT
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
        // Into a result kept from the last round, like the bare Encode row's output buffer: the same work without
        // the cost of fresh memory, so that the two compare like with like.
        RegisterWithMemcpy("EncodeText(reused)/" + corpus, [corpus] { return Corpus(corpus); },
                           [](benchmark::State& state, const std::string& in) {
                               const TNMURL codec;
                               std::string out;
                               AppendEncodedText(in, codec, out);
                               for (auto _ : state) {
                                   out.clear();
                                   AppendEncodedText(in, codec, out);
                                   benchmark::DoNotOptimize(out.data());
                                   benchmark::ClobberMemory();
                               }
                           },
                           3);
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
        // The bare decoder into a fresh result of its own, as DecodeText gets one.
        RegisterWithMemcpy("TNMURL.Decode(EncodeText)/" + corpus, pageBody,
                           [](benchmark::State& state, const std::string& in) {
                               TNMURL codec;
                               codec.InputString = in;
                               for (auto _ : state)
                                   benchmark::DoNotOptimize(codec.Decode());
                           });
        RegisterWithMemcpy("DecodeText(reused)/" + corpus, pageBody,
                           [](benchmark::State& state, const std::string& in) {
                               const TNMURL codec;
                               std::string out;
                               AppendDecodedText(in, codec, out);
                               for (auto _ : state) {
                                   out.clear();
                                   AppendDecodedText(in, codec, out);
                                   benchmark::DoNotOptimize(out.data());
                                   benchmark::ClobberMemory();
                               }
                           },
                           3);
    }
}

} // namespace vantrell::bench
