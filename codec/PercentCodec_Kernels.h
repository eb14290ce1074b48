// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "PercentCodec.h"

namespace vantrell {

// One implementation of the three codec functions. Every set obeys the contract of PercentCodec.h byte for byte,
// the failure index of a malformed escape included.
struct TPercentKernels {
    const char* name;
    std::size_t (*encodedSize)(std::string_view in) noexcept;
    std::size_t (*encodeTo)(std::string_view in, char* out) noexcept;
    TDecodeResult (*decodeTo)(std::string_view in, char* out) noexcept;
    std::size_t (*textEncodedSize)(std::string_view in) noexcept;
    void (*highByteBits)(std::string_view in, std::uint64_t* bits) noexcept;
    std::size_t (*textEncodeTo)(std::string_view in, char* out) noexcept;
};

// The portable byte-at-a-time set: the fallback on every CPU and the reference the fast ones are checked against.
extern const TPercentKernels ScalarPercentKernels;

// The sets this CPU can run, fastest first; the scalar set is always the last.
std::span<const TPercentKernels* const> RunnablePercentKernels();

// Makes the public functions use `kernels` (which must be runnable); nullptr goes back to the fastest set.
// For tests and benchmarks; not meant to be called while another thread encodes or decodes.
void ForcePercentKernels(const TPercentKernels* kernels);

// The set the public functions use now.
const TPercentKernels& ActivePercentKernels();

} // namespace vantrell
