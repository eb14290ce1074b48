// SPDX-License-Identifier: MIT
// DecodeText(EncodeText(x)) == x for any bytes, and encoding keeps every byte from 127 up where its run was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Check.h"
#include "NMURL.h"
#include "RunSplit.h"

namespace {

std::string HighBytes(std::string_view s)
{
    std::string out;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 127)
            out += c;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vantrell::TNMURL codec;
    const std::string encoded = vantrell::EncodeText(text, codec);
    VANTRELL_FUZZ_CHECK(HighBytes(encoded) == HighBytes(text));
    VANTRELL_FUZZ_CHECK(vantrell::DecodeText(encoded, codec) == text);
    return 0;
}
