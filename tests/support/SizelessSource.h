// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ByteStream.h"

namespace vantrell {

// Bytes from a source that cannot tell its size, as standard input cannot: decrypt then takes its two-pass way.
class TSizelessSource final : public TByteSource {
public:
    explicit TSizelessSource(std::string_view bytes) : view_(bytes) {}
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override
    {
        return view_.ReadAt(offset, buffer, size);
    }

private:
    TViewSource view_;
};

} // namespace vantrell
