// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "FencedBytes.h"
#include "PercentCodec.h"
#include "PercentCodec_Kernels.h"
#include "RandomBytes.h"
#include "Reference.h"

namespace vantrell {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using testing::RandomBytes;
using testing::RandomFrom;
using testing::TFencedBytes;

// Exactly sized heap bytes, for the address sanitizer's sake.
struct THeapBytes {
    std::unique_ptr<char[]> bytes;
    std::size_t size;
    explicit THeapBytes(std::size_t n) : bytes(new char[n == 0 ? 1 : n]), size(n) {}
    explicit THeapBytes(std::string_view s) : THeapBytes(s.size()) { std::copy(s.begin(), s.end(), bytes.get()); }
    char* data() { return bytes.get(); }
    std::string_view view() const { return {bytes.get(), size}; }
};

std::string ScalarEncoded(std::string_view in)
{
    std::string out(ScalarPercentKernels.encodedSize(in), '\0');
    out.resize(ScalarPercentKernels.encodeTo(in, out.data()));
    return out;
}

std::string DescribeDecode(const TDecodeResult& r, const char* out)
{
    if (!r.ok)
        return "fails at " + std::to_string(r.failAt);
    return "gives " + ::testing::PrintToString(std::string(out, r.written));
}

// Bit j of word k set where byte 64 k + j is 127 or more.
std::vector<std::uint64_t> ObviousHighBits(std::string_view in)
{
    std::vector<std::uint64_t> bits((in.size() + 63) / 64, 0);
    for (std::size_t i = 0; i < in.size(); ++i)
        if (static_cast<unsigned char>(in[i]) >= 127)
            bits[i / 64] |= std::uint64_t{1} << (i % 64);
    return bits;
}

// The words go right before a fence, so one written too far faults rather than landing in slack.
std::vector<std::uint64_t> HighBitsOf(std::string_view in)
{
    const std::size_t words = (in.size() + 63) / 64;
    TFencedBytes fenced(words * sizeof(std::uint64_t));
    auto* bits = reinterpret_cast<std::uint64_t*>(fenced.data());
    HighByteBits(in, bits);
    return {bits, bits + words};
}

// The active kernels on `input`, held in buffers of class Bytes, against the scalar ones.
template <class Bytes>
void ExpectAsScalarIn(std::string_view input)
{
    SCOPED_TRACE(::testing::Message() << "input " << ::testing::PrintToString(std::string(input)));
    Bytes in(input);

    const std::string encoded = ScalarEncoded(input);
    ASSERT_EQ(PercentEncodedSize(in.view()), encoded.size());
    Bytes encodeOut(encoded.size());
    ASSERT_EQ(PercentEncodeTo(in.view(), encodeOut.data()), encoded.size());
    EXPECT_EQ(std::string(encodeOut.data(), encoded.size()), encoded);

    std::string scalarOut(input.size(), '\0');
    const TDecodeResult want = ScalarPercentKernels.decodeTo(input, scalarOut.data());
    Bytes decodeOut(input.size());
    const TDecodeResult got = PercentDecodeTo(in.view(), decodeOut.data());
    EXPECT_EQ(DescribeDecode(got, decodeOut.data()), DescribeDecode(want, scalarOut.data()));

    // The transcoder's helpers: high bytes pass raw, and runs end where the side of 126/127 changes.
    const std::string text = reference::EncodeText(input);
    EXPECT_EQ(TextEncodedSize(in.view()), text.size());
    // Many runs in one call give what one call per run gives; the output has no byte of room to spare.
    Bytes textOut(text.size());
    ASSERT_EQ(TextEncodeTo(in.view(), textOut.data()), text.size());
    EXPECT_EQ(std::string(textOut.data(), text.size()), text);
    EXPECT_EQ(HighBitsOf(in.view()), ObviousHighBits(input));
}

void ExpectAsScalar(std::string_view input)
{
    ExpectAsScalarIn<TFencedBytes>(input);
    ExpectAsScalarIn<THeapBytes>(input);
}

// Every length up to a few vector widths, and lengths around larger powers of two where the main loops hand
// over to their tails.
std::vector<std::size_t> Lengths()
{
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 300; ++n)
        lengths.push_back(n);
    for (std::size_t base : {511u, 1023u, 4095u})
        for (std::size_t n = base - 3; n <= base + 3; ++n)
            lengths.push_back(n);
    return lengths;
}

class PercentKernelTest : public ::testing::TestWithParam<const TPercentKernels*> {
protected:
    void SetUp() override { ForcePercentKernels(GetParam()); }
    void TearDown() override { ForcePercentKernels(nullptr); }
    std::mt19937 rng{20261215};
};

TEST_P(PercentKernelTest, RandomBytesOfEveryLength)
{
    for (std::size_t n : Lengths())
        ExpectAsScalar(RandomBytes(rng, n));
}

TEST_P(PercentKernelTest, EveryByteValueAtEveryOffset)
{
    std::string all(256, '\0');
    for (int c = 0; c < 256; ++c)
        all[c] = static_cast<char>(c);
    for (std::size_t shift = 0; shift < 256; ++shift) {
        std::string rotated = all;
        std::rotate(rotated.begin(), rotated.begin() + static_cast<std::ptrdiff_t>(shift), rotated.end());
        ExpectAsScalar(rotated);
        ExpectAsScalar(ScalarEncoded(rotated));
    }
}

TEST_P(PercentKernelTest, DensePercentAndPlus)
{
    // Escapes, near-escapes, NUL as a second digit, signs and spaces, in every mix.
    const std::string alphabet = "%%%%+++0123456789abcdefABCDEF\0 gG-"s;
    for (std::size_t n : Lengths()) {
        ExpectAsScalar(RandomFrom(rng, alphabet, n));
        ExpectAsScalar(RandomFrom(rng, "%+", n));
        ExpectAsScalar(RandomFrom(rng, "%4+", n));
    }
}

TEST_P(PercentKernelTest, SoundEncodingsDecodeAcrossEveryBoundary)
{
    // The escapes of encoded random bytes straddle every block edge; one changed byte makes a first bad '%'
    // anywhere, which must be reported at the same index.
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t n : Lengths()) {
        const std::string encoded = ScalarEncoded(RandomBytes(rng, n));
        ExpectAsScalar(encoded);
        if (encoded.empty())
            continue;
        std::string broken = encoded;
        broken[std::uniform_int_distribution<std::size_t>(0, broken.size() - 1)(rng)] = static_cast<char>(byte(rng));
        ExpectAsScalar(broken);
    }
}

TEST_P(PercentKernelTest, MalformedAndShortEscapesAtTheVeryEnd)
{
    const std::vector<std::string> tails = {"%", "%4", "%g", "%4g", "%41", "%4\0"s, "%\0"s, "+%", "%%", "%+1"};
    for (std::size_t n = 0; n <= 200; ++n) {
        const std::string head = ScalarEncoded(RandomBytes(rng, n));
        for (const std::string& tail : tails)
            ExpectAsScalar(head.substr(0, n) + tail);
    }
}

// Runs of either side ending at every offset, so that the boundary and the end fall everywhere in a word.
TEST_P(PercentKernelTest, HighBitsAtEveryOffsetAndAtTheVeryEnd)
{
    const std::string low = "\0\x01 %+09AZaz\x7E"s;
    const std::string high = "\x7F\x80\xA1\xC4\xFE\xFF";
    for (std::size_t n : Lengths()) {
        for (const bool side : {false, true}) {
            const std::string run = RandomFrom(rng, side ? high : low, n);
            for (const std::string& text : {run, run + RandomFrom(rng, side ? low : high, 1)}) {
                SCOPED_TRACE(::testing::Message() << text.size() << " bytes, first run " << (side ? "high" : "low"));
                TFencedBytes fenced(text);
                EXPECT_EQ(HighBitsOf(fenced.view()), ObviousHighBits(text));
            }
        }
    }
}

// `pattern` repeated from its byte `phase` on, cut to `n` bytes.
std::string Cycle(std::string_view pattern, std::size_t phase, std::size_t n)
{
    std::string out(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        out[i] = pattern[(phase + i) % pattern.size()];
    return out;
}

// The inputs that push the vector loops to the ends of their buffers, at every length up to several blocks of
// the widest kernel: the longest encoding (every byte escaped), the longest decoding (no escape at all), a short
// tail after a long head and the reverse, escapes straddling every block edge, and an escape at the very end
// that is cut short or malformed.
TEST_P(PercentKernelTest, BufferEdgesAtEveryLength)
{
    for (std::size_t n = 0; n <= 600; ++n) {
        std::vector<std::string> inputs = {
            std::string(n, '\x01'),
            std::string(n, 'a'),
            std::string(n, '+'),
            std::string(n, '\xC4'),
            std::string(n / 2, '\x01') + std::string(n - n / 2, 'a'),
            std::string(n / 2, 'a') + std::string(n - n / 2, '\x01'),
            std::string(n > 16 ? n - 16 : 0, '\x01') + std::string(std::min<std::size_t>(n, 16), 'a'),
        };
        for (std::size_t phase = 0; phase < 3; ++phase) {
            inputs.push_back(Cycle("%41", phase, n));
            inputs.push_back(Cycle("%4\0"s, phase, n));
        }
        for (const std::string_view tail : {"%"sv, "%4"sv, "%g"sv, "%4g"sv}) {
            if (tail.size() > n)
                continue;
            for (std::string head : {std::string(n, 'a'), Cycle("%41", 0, n), Cycle("%41", 1, n)}) {
                head.replace(n - tail.size(), tail.size(), tail);
                inputs.push_back(head);
            }
        }
        for (const std::string& input : inputs)
            ExpectAsScalar(input);
    }
}

// What the scalar reference itself must give; pins it, and with it every kernel, to the byte rules.
TEST_P(PercentKernelTest, DecodePinsFailureIndexAndShortEscapes)
{
    struct Row {
        std::string in;
        bool ok;
        std::string out;     // when ok
        std::size_t failAt;  // when not
    };
    const std::vector<Row> rows = {
        {"a+b%4", true, "a b\x04", 0},
        {"%41%4", true, "A\x04", 0},
        {"%3c%3E", true, "<>", 0},
        {"%4\0"s + "x", true, "\x04x", 0},
        {"100%", false, "", 3},
        {"a+b%zz", false, "", 3},
        {"%%41", false, "", 0},
        {"%41%", false, "", 3},
        {std::string(70, 'x') + "%2%", false, "", 70},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.in));
        THeapBytes in(row.in);
        THeapBytes out(row.in.size());
        const TDecodeResult r = PercentDecodeTo(in.view(), out.data());
        ASSERT_EQ(r.ok, row.ok);
        if (row.ok)
            EXPECT_EQ(std::string(out.data(), r.written), row.out);
        else
            EXPECT_EQ(r.failAt, row.failAt);
    }
}

TEST_P(PercentKernelTest, LongTextRoundTrips)
{
    // Well past every unrolled loop, in the mix the program sees: markup, ASCII and double-byte text.
    std::string text;
    std::uniform_int_distribution<int> pick(0, 3);
    while (text.size() < (1u << 20)) {
        switch (pick(rng)) {
        case 0: text += "<p class=\"x\">100% + 1 = &amp;</p>\r\n"; break;
        case 1: text += "\xC4\xE3\xBA\xC3\xCA\xC0\xBD\xE7"; break;
        case 2: text += RandomBytes(rng, 37); break;
        default: text += "plain words and spaces "; break;
        }
    }
    ExpectAsScalar(text);
    ExpectAsScalar(ScalarEncoded(text));
}

std::vector<const TPercentKernels*> Runnable()
{
    const auto kernels = RunnablePercentKernels();
    return {kernels.begin(), kernels.end()};
}

INSTANTIATE_TEST_SUITE_P(Kernels, PercentKernelTest, ::testing::ValuesIn(Runnable()),
                         [](const ::testing::TestParamInfo<const TPercentKernels*>& param) {
                             return std::string(param.param->name);
                         });

TEST(PercentKernels, FastestRunnableSetIsUsedUnlessForcedAndScalarIsLast)
{
    const auto kernels = RunnablePercentKernels();
    ASSERT_FALSE(kernels.empty());
    EXPECT_EQ(kernels.back(), &ScalarPercentKernels);
    ForcePercentKernels(&ScalarPercentKernels);
    EXPECT_EQ(&ActivePercentKernels(), &ScalarPercentKernels);
    ForcePercentKernels(nullptr);
    EXPECT_EQ(&ActivePercentKernels(), kernels.front());
    for (const TPercentKernels* k : kernels)
        std::printf("kernel set runnable here: %s\n", k->name);
}

} // namespace
} // namespace vantrell
