// SPDX-License-Identifier: MIT
#include "LargeBuffer.h"

namespace vantrell {

// No advice to give where the system offers none: buffers keep the allocator's pages.
void AdviseHugePages(void*, std::size_t) noexcept {}

// The system's allocator is left to its own rules.
void KeepBuffersForReuse() noexcept {}

} // namespace vantrell
