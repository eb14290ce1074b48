// SPDX-License-Identifier: MIT
// TNMURL::Decode on any bytes: agrees with the reference, and a malformed escape gives the input back after
// exactly one handler call.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Check.h"
#include "NMURL.h"
#include "Reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vantrell::TNMURL codec;
    int errors = 0;
    // Captures by reference, so the first check can tell that the sender is this very object and
    // not a copy.
    codec.OnError = [&](const vantrell::TNMURL& sender, const std::string& operation, const std::string&) {
        VANTRELL_FUZZ_CHECK(&sender == &codec);
        VANTRELL_FUZZ_CHECK(operation == "Error during decode");
        ++errors;
    };
    codec.InputString.assign(reinterpret_cast<const char*>(data), size);
    const std::string input = codec.InputString;

    const std::string decoded = codec.Decode();
    const auto expected = vantrell::reference::Decode(input);

    VANTRELL_FUZZ_CHECK(codec.InputString == input);
    // An escape of two or three bytes gives one byte and the rest go one for one, so decoding
    // cannot lengthen the text.
    VANTRELL_FUZZ_CHECK(decoded.size() <= input.size());
    if (expected.ok) {
        VANTRELL_FUZZ_CHECK(errors == 0);
        VANTRELL_FUZZ_CHECK(decoded == expected.text);
    } else {
        VANTRELL_FUZZ_CHECK(errors == 1);
        VANTRELL_FUZZ_CHECK(decoded == input);
    }
    // A second call on the same object must give the same bytes. The error count is not compared
    // after it, as malformed input may be reported again.
    VANTRELL_FUZZ_CHECK(codec.Decode() == decoded);
    return 0;
}
