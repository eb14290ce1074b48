// SPDX-License-Identifier: MIT
// Every codec kernel this CPU can run gives the scalar kernel's bytes, failure index included, on any input.
// Output buffers are sized exactly, on the heap, so a vector store or load past the end trips AddressSanitizer.
// The transcoder's two helpers, the text size and the words of high-byte bits, are held to the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "Check.h"
#include "PercentCodec_Kernels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const vantrell::TPercentKernels& scalar = vantrell::ScalarPercentKernels;

    const std::size_t encodedSize = scalar.encodedSize(in);
    const auto scalarEncoded = std::make_unique<char[]>(encodedSize);
    VANTRELL_FUZZ_CHECK(scalar.encodeTo(in, scalarEncoded.get()) == encodedSize);
    const auto scalarDecoded = std::make_unique<char[]>(size);
    const vantrell::TDecodeResult expected = scalar.decodeTo(in, scalarDecoded.get());
    const std::size_t textSize = scalar.textEncodedSize(in);
    const std::size_t words = (size + 63) / 64;
    std::vector<std::uint64_t> scalarBits(words);
    if (words != 0)
        scalar.highByteBits(in, scalarBits.data());

    for (const vantrell::TPercentKernels* kernels : vantrell::RunnablePercentKernels()) {
        VANTRELL_FUZZ_CHECK(kernels->encodedSize(in) == encodedSize);
        const auto encoded = std::make_unique<char[]>(encodedSize);
        VANTRELL_FUZZ_CHECK(kernels->encodeTo(in, encoded.get()) == encodedSize);
        VANTRELL_FUZZ_CHECK(std::memcmp(encoded.get(), scalarEncoded.get(), encodedSize) == 0);

        const auto decoded = std::make_unique<char[]>(size);
        const vantrell::TDecodeResult got = kernels->decodeTo(in, decoded.get());
        VANTRELL_FUZZ_CHECK(got.ok == expected.ok);
        if (expected.ok) {
            VANTRELL_FUZZ_CHECK(got.written == expected.written);
            VANTRELL_FUZZ_CHECK(std::memcmp(decoded.get(), scalarDecoded.get(), got.written) == 0);
        } else {
            VANTRELL_FUZZ_CHECK(got.failAt == expected.failAt);
        }

        VANTRELL_FUZZ_CHECK(kernels->textEncodedSize(in) == textSize);
        // Exactly the words the input needs, so a word written too far trips the sanitizer too.
        const auto bits = std::make_unique<std::uint64_t[]>(words);
        kernels->highByteBits(in, bits.get());
        VANTRELL_FUZZ_CHECK(words == 0
                            || std::memcmp(bits.get(), scalarBits.data(), words * sizeof(std::uint64_t)) == 0);
    }
    return 0;
}
