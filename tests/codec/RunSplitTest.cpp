// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "NMURL.h"
#include "RandomBytes.h"
#include "Reference.h"
#include "RunSplit.h"

namespace vantrell {
namespace {

using namespace std::string_literals;

// Notes every run it is given and wraps it in <...>, so where each codec result lands in the output shows.
struct SpyCodec {
    mutable std::vector<std::string> runs;

    void AppendEncoded(std::string_view run, std::string& out) const { Note(run, out); }
    void AppendDecoded(std::string_view run, std::string& out) const { Note(run, out); }

private:
    void Note(std::string_view run, std::string& out) const
    {
        runs.emplace_back(run);
        out += '<';
        out += run;
        out += '>';
    }
};

struct SplitCase {
    std::string text;
    std::vector<std::string> lowRuns;
    std::string wrapped;
};

TEST(RunSplit, CallsCodecOncePerLowRunInOrderAndNeverForHighRun)
{
    const std::vector<SplitCase> cases = {
        {"", {}, ""},
        {"\xC4\xE3\xBA\xC3", {}, "\xC4\xE3\xBA\xC3"},
        {"a b", {"a b"}, "<a b>"},
        {"<b>\xC4\xE3\xBA\xC3</b>", {"<b>", "</b>"}, "<<b>>\xC4\xE3\xBA\xC3<</b>>"},
        {"\xC4\xE3" "ab", {"ab"}, "\xC4\xE3<ab>"},
        {"a\x7F" "b", {"a", "b"}, "<a>\x7F<b>"},
        {"\x7E", {"\x7E"}, "<\x7E>"},
        {"\x81\x40", {"\x40"}, "\x81<\x40>"},
        {"\0\x7F\0"s, {"\0"s, "\0"s}, "<\0>\x7F<\0>"s},
        {"\xFF" "a\xFF", {"a"}, "\xFF<a>\xFF"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        SpyCodec encoder;
        EXPECT_EQ(EncodeText(c.text, encoder), c.wrapped);
        EXPECT_EQ(encoder.runs, c.lowRuns);

        SpyCodec decoder;
        EXPECT_EQ(DecodeText(c.text, decoder), c.wrapped);
        EXPECT_EQ(decoder.runs, c.lowRuns);
    }
}

// The low runs of `text` read off byte by byte, to hold the transcoder's word-at-a-time reading against.
std::vector<std::string> ObviousLowRuns(const std::string& text)
{
    std::vector<std::string> runs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) > 126)
            continue;
        if (i == 0 || static_cast<unsigned char>(text[i - 1]) > 126)
            runs.emplace_back();
        runs.back() += text[i];
    }
    return runs;
}

// Runs are found a few thousand bytes at a time: runs that cross those edges, or start or end right on one, must
// still reach the codec whole, and the high runs between them must stay in place.
TEST(RunSplit, RunsAcrossLookupEdgesReachTheCodecWhole)
{
    std::mt19937 rng(4096);
    const auto side = [&rng](bool high, std::size_t n) {
        return testing::RandomFrom(rng, high ? "\x7F\xA1\xC4\xFF" : "\x00\x7E a%+<>"s, n);
    };
    std::vector<std::string> texts = {
        side(false, 4095) + side(true, 1) + side(false, 5000),
        side(false, 4096) + side(true, 1),
        side(true, 4097) + side(false, 1),
        side(false, 3 * 4096 + 5),
        side(true, 8192) + side(false, 64) + side(true, 63),
    };
    for (int round = 0; round < 20; ++round) {
        std::string text;
        bool high = round % 2 == 1;
        while (text.size() < 3 * 4096 + 100) {
            text += side(high, std::uniform_int_distribution<std::size_t>(1, round < 10 ? 70 : 700)(rng));
            high = !high;
        }
        texts.push_back(text);
    }
    const TNMURL codec;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        SpyCodec spy;
        EncodeText(text, spy);
        EXPECT_EQ(spy.runs, ObviousLowRuns(text));
        const std::string encoded = EncodeText(text, codec);
        EXPECT_EQ(encoded, reference::EncodeText(text));
        EXPECT_EQ(DecodeText(encoded, codec), text);
    }
}

// Passes runs on to the program's codec, noting the output's capacity at each call.
struct CapacityWatcher {
    const TNMURL& codec;
    mutable std::vector<std::size_t> capacities;

    void AppendEncoded(std::string_view run, std::string& out) const
    {
        capacities.push_back(out.capacity());
        codec.AppendEncoded(run, out);
    }
    void AppendDecoded(std::string_view run, std::string& out) const
    {
        capacities.push_back(out.capacity());
        codec.AppendDecoded(run, out);
    }
};

// Growing the result run by run would copy it over and over on a text of many runs.
TEST(RunSplit, ResultIsSizedOnceBeforeTheFirstRun)
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "<p>\xC4\xE3";
    const TNMURL codec;

    CapacityWatcher encoding{codec, {}};
    const std::string encoded = EncodeText(text, encoding);
    ASSERT_EQ(encoding.capacities.size(), 2000u);
    EXPECT_GE(encoding.capacities.front(), encoded.size());
    EXPECT_EQ(encoding.capacities.back(), encoding.capacities.front());
    EXPECT_EQ(encoded.capacity(), encoding.capacities.front());

    CapacityWatcher decoding{codec, {}};
    EXPECT_EQ(DecodeText(encoded, decoding), text);
    ASSERT_EQ(decoding.capacities.size(), 2000u);
    EXPECT_GE(decoding.capacities.front(), text.size());
    EXPECT_EQ(decoding.capacities.back(), decoding.capacities.front());
}

struct Case {
    std::string text;
    std::string encoded;
};

TEST(RunSplit, EncodesLowRunsAndKeepsHighRunsWithTheProgramCodec)
{
    const std::vector<Case> cases = {
        {"", ""},
        {"a b", "a+b"},
        {"<b>\xC4\xE3\xBA\xC3</b>", "%3Cb%3E\xC4\xE3\xBA\xC3%3C%2Fb%3E"},
        {"\xC4\xE3" "ab", "\xC4\xE3" "ab"},
        {"a\x7F" "b", "a\x7F" "b"},
        {"~", "%7E"},
        {"\x81\x40", "\x81%40"},
        {"\xEF\xBB\xBFx y\r\n", "\xEF\xBB\xBFx+y%0D%0A"},
    };
    const TNMURL codec;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(EncodeText(c.text, codec), c.encoded);
        EXPECT_EQ(DecodeText(c.encoded, codec), c.text);
    }
}

// An escape is only ever read within one low run: a '%' cut off by a high byte fails that run alone.
TEST(RunSplit, DecodesEachLowRunByItself)
{
    const std::vector<Case> cases = {
        {"a+b%\xC4%41", "a+b%\xC4" "A"},
        {"%4\xC4" "1", "\x04\xC4" "1"},
        {"x+%zz\xC4+y", "x+%zz\xC4 y"},
    };
    const TNMURL codec;
    for (const Case& c : cases)
        EXPECT_EQ(DecodeText(c.text, codec), c.encoded) << ::testing::PrintToString(c.text);
}

TEST(RunSplit, AgreesWithReferenceAndRoundTripsOnSeededRandomText)
{
    std::mt19937 rng(7726);
    std::uniform_int_distribution<std::size_t> length(0, 200);
    const TNMURL codec;
    for (int round = 0; round < 5000; ++round) {
        const std::string text = round % 2 == 0
            ? testing::RandomBytes(rng, length(rng))
            : testing::RandomFrom(rng, "%%+4aZ \x7E\x7F\x80\xC4\xFF"s + '\0', length(rng));
        SCOPED_TRACE(::testing::PrintToString(text));
        const std::string encoded = EncodeText(text, codec);
        ASSERT_EQ(encoded, reference::EncodeText(text));
        ASSERT_EQ(DecodeText(encoded, codec), text);
        ASSERT_EQ(DecodeText(text, codec), reference::DecodeText(text));
    }
}

} // namespace
} // namespace vantrell
