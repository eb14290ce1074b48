// SPDX-License-Identifier: MIT
// DecodeText on any bytes: each low run decoded on its own (or kept when malformed), high runs untouched.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Check.h"
#include "NMURL.h"
#include "Reference.h"
#include "RunSplit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vantrell::TNMURL codec;
    const std::string decoded = vantrell::DecodeText(text, codec);
    VANTRELL_FUZZ_CHECK(decoded == vantrell::reference::DecodeText(text));
    return 0;
}
