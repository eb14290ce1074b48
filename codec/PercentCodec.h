// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantrell {

// The byte rules of the codec as pure functions over caller-sized buffers; TNMURL wraps them with its guard.

// Exact size of the encoded form: one byte for a letter, digit or space, three for every other byte.
std::size_t PercentEncodedSize(std::string_view in) noexcept;

// Writes the encoded form of `in` to `out`, which has room for PercentEncodedSize(in) bytes; returns the bytes written.
std::size_t PercentEncodeTo(std::string_view in, char* out) noexcept;

struct TDecodeResult {
    bool ok;              // false: a malformed escape
    std::size_t written;  // bytes written to out (meaningful when ok)
    std::size_t failAt;   // index in `in` of the '%' that starts the malformed escape (when !ok)
};

// Decodes `in` into `out`, which has room for in.size() bytes (decoding never grows the text).
TDecodeResult PercentDecodeTo(std::string_view in, char* out) noexcept;

// For the transcoder, which encodes only the bytes up to 126 and passes those from 127 up through raw.

// Exact size of that encoding of `in`: PercentEncodedSize with every byte from 127 up counted as one.
std::size_t TextEncodedSize(std::string_view in) noexcept;

// Writes that encoding of `in` to `out`, which has room for TextEncodedSize(in) bytes: every run of bytes up to 126
// encoded as PercentEncodeTo would, bytes from 127 up copied; returns the bytes written. Since the encoding of a
// run is the encodings of its bytes, one call over many runs gives what one call per run would.
std::size_t TextEncodeTo(std::string_view in, char* out) noexcept;

// Sets bit j of bits[k] exactly when in[64 k + j] is 127 or more. `bits` has room for (in.size() + 63) / 64
// words; bits past the end of `in` are 0.
void HighByteBits(std::string_view in, std::uint64_t* bits) noexcept;

} // namespace vantrell
