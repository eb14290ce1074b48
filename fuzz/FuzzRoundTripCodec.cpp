// SPDX-License-Identifier: MIT
// Decode(Encode(x)) == x for any bytes, and Encode writes only letters, digits, "+" and upper-case escapes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Check.h"
#include "NMURL.h"
#include "PercentCodec.h"

namespace {

// ASCII ranges rather than std::isalnum, so the locale has no say and a byte above 0x7F, negative
// where char is signed, simply fails.
bool IsAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool IsEncodedForm(const std::string& s)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsAlnum(s[i]) || s[i] == '+')
            continue;
        // The length test must come before the two reads: "%4" has i + 2 == 2, its size, and is
        // refused, while "%41" passes.
        if (s[i] != '%' || i + 2 >= s.size() || !IsUpperHex(s[i + 1]) || !IsUpperHex(s[i + 2]))
            return false;
        // Skips two of the escape's three characters; the loop's ++i takes the third.
        i += 2;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    vantrell::TNMURL codec;
    int errors = 0;
    codec.OnError = [&](const vantrell::TNMURL&, const std::string&, const std::string&) { ++errors; };

    codec.InputString = input;
    const std::string encoded = codec.Encode();
    VANTRELL_FUZZ_CHECK(encoded.size() == vantrell::PercentEncodedSize(input));
    VANTRELL_FUZZ_CHECK(encoded.size() <= 3 * input.size());
    VANTRELL_FUZZ_CHECK(IsEncodedForm(encoded));

    codec.InputString = encoded;
    VANTRELL_FUZZ_CHECK(codec.Decode() == input);
    // Checked last, so the count covers Encode and Decode: a handler call fails the run even when
    // the text came back right.
    VANTRELL_FUZZ_CHECK(errors == 0);
    return 0;
}
