// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

namespace vantrell {

// Fresh memory is slow to touch in 4 KiB pages (one fault each); a buffer of many megabytes asks the system to
// back it with huge pages instead. A hint only: where the system has none, nothing changes. One implementation
// file per platform, chosen in CMake.
void AdviseHugePages(void* begin, std::size_t size) noexcept;

// A run asks for buffers of a few MiB for each file and frees them after it; by default the allocator hands such
// buffers back to the system and the next file faults them in afresh (measured: two thirds of the time of a run of
// 20 pages of 4 MiB). Called once at a program's start, it keeps them for reuse instead; the peak stays the same.
void KeepBuffersForReuse() noexcept;

// Grows `buffer`'s capacity to at least `capacity` bytes, advising huge pages for the new room while it is still
// untouched. The contents stay as they were.
inline void ReserveLarge(std::string& buffer, std::size_t capacity)
{
    if (capacity <= buffer.capacity())
        return;
    buffer.reserve(capacity);
    AdviseHugePages(buffer.data(), buffer.capacity());
}

} // namespace vantrell
