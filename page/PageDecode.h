// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "ByteStream.h"

namespace vantrell {

// DecodeText of the bytes [from, to) of a source followed by `extra`, handed on in pieces. A low run that goes on
// past a block is decoded piece by piece, cut only between escapes, when the whole of it decodes; otherwise it
// is given back whole, as the codec does. Whether it decodes is read ahead; with `guess`, it is taken to decode and
// checked as it comes instead, and TGuessFailed thrown where it does not, for the caller to start again without.
void DecodeRange(TByteSource& source, std::uint64_t from, std::uint64_t to, std::string_view extra,
                 std::size_t blockSize, const std::function<void(std::string_view decoded)>& emit, bool guess);

} // namespace vantrell
