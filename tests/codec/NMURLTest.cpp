// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Exception.h"
#include "NMURL.h"
#include "RandomBytes.h"
#include "Reference.h"

namespace vantrell {
namespace {

using namespace std::string_literals;

// The strings are copied because the handler receives them only by reference. The sender is kept
// as an address, so a test can tell that the very codec it read from was passed on and not a copy.
struct Call {
    const TNMURL* sender;
    std::string operation;
    std::string message;
};

// A codec whose handler notes every call.
struct Recorded {
    TNMURL codec;
    std::vector<Call> calls;
    // The handler captures this, so a Recorded must stay where it was constructed: in a copy, the
    // handler would still write to the calls of the first object.
    Recorded()
    {
        codec.OnError = [this](const TNMURL& sender, const std::string& operation, const std::string& message) {
            calls.push_back({&sender, operation, message});
        };
    }
};

// No handler is set here or in Decoded, so these two also show what a read gives when nobody
// listens for errors.
std::string Encoded(const std::string& in)
{
    TNMURL codec;
    codec.InputString = in;
    return codec.Encode();
}

std::string Decoded(const std::string& in)
{
    TNMURL codec;
    codec.InputString = in;
    return codec.Decode();
}

struct Case {
    std::string in;
    // The expected result, except in the malformed-escape test, where it is the escape text quoted
    // in the error message.
    std::string out;
};

TEST(NMURLEncode, FollowsTheByteTable)
{
    const std::vector<Case> cases = {
        {"", ""},
        {"a b+c%", "a+b%2Bc%25"},
        {"x=1&y=2", "x%3D1%26y%3D2"},
        {"A-Z_a.z~", "A%2DZ%5Fa%2Ez%7E"},
        {"100% sure", "100%25+sure"},
        {"\r\n", "%0D%0A"},
        {"\n", "%0A"},
        {"\xC4\xE3", "%C4%E3"},
        {"*", "%2A"},
        {"\0"s, "%00"},
        {"\x7F\xFF", "%7F%FF"},
        {"09AZaz", "09AZaz"},
        {"/:@[`{", "%2F%3A%40%5B%60%7B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encoded(c.in), c.out) << "input: " << c.in;
}

TEST(NMURLEncode, AllByteValuesKeepLettersAndDigitsSpaceAsPlusRestAsUpperHexEscapes)
{
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    const std::string encoded = Encoded(all);

    // The 62 letters and digits and the one '+' for the space take a byte each, and the other 256
    // - 63 = 193 values take three, which makes 642.
    EXPECT_EQ(encoded.size(), 62 + 1 + 3 * 193);
    std::size_t escapes = 0;
    // A raw '%' is itself written as %25, so each '%' found here must begin an escape.
    for (std::size_t i = encoded.find('%'); i != std::string::npos; i = encoded.find('%', i + 1)) {
        ++escapes;
        // This has to stop the test on failure, since the next two lines index the two digits.
        ASSERT_LE(i + 2, encoded.size() - 1);
        EXPECT_NE(std::string_view("0123456789ABCDEF").find(encoded[i + 1]), std::string_view::npos) << i;
        EXPECT_NE(std::string_view("0123456789ABCDEF").find(encoded[i + 2]), std::string_view::npos) << i;
    }
    EXPECT_EQ(escapes, 193u);
    // The '+' byte of the input became %2B, so the single '+' left stands for the space.
    EXPECT_EQ(std::count(encoded.begin(), encoded.end(), '+'), 1);
    EXPECT_EQ(Decoded(encoded), all);
}

TEST(NMURLDecode, FollowsTheRules)
{
    // An escape cut off by the end of input after one hex digit is sound and gives that digit's
    // value: "%41%4" becomes 'A' and then byte 4.
    const std::vector<Case> cases = {
        {"", ""},
        {"a+b%2Bc%25", "a b+c%"},
        {"%3c%3E", "<>"},
        {"+++", "   "},
        {"%00", "\0"s},
        {"a+b%4", "a b\x04"},
        {"%41%4", "A\x04"},
        {"%4\0"s, "\x04"},           // a NUL in the second place gives the one-digit value and is consumed
        {"%4\0z"s, "\x04z"},
        {"%ff%Fa", "\xFF\xFA"},
        {"%C4%E3", "\xC4\xE3"},
        {"a%20b", "a b"},
        {"\xC4-\x01", "\xC4-\x01"},  // bytes the encoder would escape pass through
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decoded(c.in), c.out) << "input: " << c.in;
}

// A malformed escape gives back the whole input, even what decoded fine before it, and names the escape.
TEST(NMURLDecode, MalformedEscapeGivesBackWholeInputAndCallsHandlerOnce)
{
    // The message shows '$' in place of the '%', then the two characters after it, with NUL for
    // each one past the end: "100%" reports '$' and two NULs. In "%%41" the second '%' is taken as
    // a first digit, so the report is "$%4".
    const std::vector<Case> cases = {
        {"100%", "$\0\0"s},
        {"a+b%zz", "$zz"},
        {"%+1", "$+1"},
        {"% 1", "$ 1"},
        {"%%41", "$%4"},
        {"%4z", "$4z"},
        {"%\0"s, "$\0\0"s},
        {"%g0", "$g0"},
        {"ok%41 then %x", "$x\0"s},
        {"%-1", "$-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("input: " + c.in);
        EXPECT_EQ(Decoded(c.in), c.in) << "without a handler";

        Recorded r;
        r.codec.InputString = c.in;
        EXPECT_EQ(r.codec.Decode(), c.in);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].sender, &r.codec);
        EXPECT_EQ(r.calls[0].operation, "Error during decode");
        EXPECT_EQ(r.calls[0].message, "'" + c.out + "' is not a valid integer value");
    }
}

TEST(NMURLDecode, SoundInputCallsNoHandler)
{
    Recorded r;
    r.codec.InputString = "a+b%41%4";
    EXPECT_EQ(r.codec.Decode(), "a bA\x04");
    r.codec.InputString = "\xFF\x01 plain";
    EXPECT_EQ(r.codec.Encode(), "%FF%01+plain");
    EXPECT_TRUE(r.calls.empty());
}

TEST(NMURL, ReadsLeaveInputAsItWasAndRepeat)
{
    // The first input fails to decode and the second succeeds, so both outcomes are shown to
    // repeat.
    for (const std::string& in : {"a b%zz"s, "x %41\xC4"s}) {
        Recorded r;
        r.codec.InputString = in;
        const std::string e1 = r.codec.Encode(), e2 = r.codec.Encode();
        const std::string d1 = r.codec.Decode(), d2 = r.codec.Decode();
        EXPECT_EQ(e1, e2);
        EXPECT_EQ(d1, d2);
        EXPECT_EQ(r.codec.InputString, in);
    }
}

TEST(NMURL, AppendFormsAddToWhatIsThereAndFailureKeepsOnlyTheRun)
{
    TNMURL codec;
    std::string out = "head:";
    codec.AppendEncoded("a b", out);
    codec.AppendDecoded("%41+", out);
    // The failing run goes in raw, its '+' still a '+', while the 'A' and the space decoded by the
    // call before stay.
    codec.AppendDecoded("x+%zz", out);
    EXPECT_EQ(out, "head:a+bA x+%zz");
}

TEST(NMURL, ExceptionFromHandlerReachesReaderAndAppendLeavesOutputAsItWas)
{
    TNMURL codec;
    int calls = 0;
    codec.OnError = [&calls](const TNMURL&, const std::string&, const std::string& message) {
        ++calls;
        throw std::runtime_error(message);
    };
    codec.InputString = "50%";
    EXPECT_THROW(codec.Decode(), std::runtime_error);
    // A count of one shows that the handler's exception was not caught and reported to the handler
    // again.
    EXPECT_EQ(calls, 1);

    std::string out = "kept";
    EXPECT_THROW(codec.AppendDecoded("a%zz", out), std::runtime_error);
    // Neither the 'a' before the bad escape nor the raw run may be left behind.
    EXPECT_EQ(out, "kept");

    // The program's own type thrown by the handler is not absorbed a second time either.
    codec.OnError = [](const TNMURL&, const std::string&, const std::string&) { throw Exception("again"); };
    // InputString still holds "50%", so this read fails again and reaches the new handler.
    EXPECT_THROW(codec.Decode(), Exception);
}

// A handler that reaches the codec some other way and changes its input cannot change what the read gives back.
TEST(NMURL, HandlerChangingInputDoesNotChangeResult)
{
    TNMURL codec;
    codec.OnError = [&codec](const TNMURL&, const std::string&, const std::string&) {
        // The assignment replaces the text while Decode is still under way, so a result taken from
        // InputString after the handler returns would be the q's.
        codec.InputString = std::string(1000, 'q');
    };
    codec.InputString = "a+%zz";
    EXPECT_EQ(codec.Decode(), "a+%zz");
}

// Every input, with the real codec reading from an exactly sized buffer so a read past the end shows under the
// sanitizers, must match the reference: result, handler call and message.
TEST(NMURL, AgreesWithReferenceOnSeededRandomInput)
{
    std::mt19937 rng(20260215);
    std::uniform_int_distribution<std::size_t> length(0, 40);
    for (int round = 0; round < 20000; ++round) {
        // Plain random bytes seldom form an escape, so odd rounds draw from an alphabet rich in
        // '%', hex digits and near misses such as 'G'.
        const std::string in = round % 2 == 0 ? testing::RandomBytes(rng, length(rng))
                                              : testing::RandomFrom(rng, "%%%+0aF9fGz \x7F\xC4"s + '\0', length(rng));
        const auto exact = std::make_unique<char[]>(in.size() + 1);
        std::copy(in.begin(), in.end(), exact.get());
        const std::string_view view(exact.get(), in.size());
        SCOPED_TRACE(::testing::PrintToString(in));

        Recorded r;
        std::string encoded;
        r.codec.AppendEncoded(view, encoded);
        ASSERT_EQ(encoded, reference::Encode(in));

        std::string decoded;
        r.codec.AppendDecoded(view, decoded);
        const reference::Decoded expected = reference::Decode(in);
        if (expected.ok) {
            ASSERT_EQ(decoded, expected.text);
            ASSERT_TRUE(r.calls.empty());
        } else {
            ASSERT_EQ(decoded, in);
            ASSERT_EQ(r.calls.size(), 1u);
            ASSERT_EQ(r.calls[0].message, "'" + expected.badEscape + "' is not a valid integer value");
        }

        std::string back;
        r.codec.AppendDecoded(encoded, back);
        // This holds even where the input itself would not decode, because encoding has escaped
        // its '%' bytes.
        ASSERT_EQ(back, in);
    }
}

} // namespace
} // namespace vantrell
