// SPDX-License-Identifier: MIT
#include "LargeBuffer.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>

namespace vantrell {
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

constexpr int kLargestHeapBlock = 32 << 20; // the most the allocator takes

} // namespace

void KeepBuffersForReuse() noexcept
{
    // Blocks below this come from the heap, which keeps what is freed; above it each is a mapping of its own,
    // unmapped when freed. A fixed value also stops the allocator from handing trimmed heap back between files.
    ::mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    ::mallopt(M_TRIM_THRESHOLD, 2 * kLargestHeapBlock);
}

void AdviseHugePages(void* begin, std::size_t size) noexcept
{
    // Only whole huge pages inside the buffer: the advice must not reach memory the allocator lends to others.
    const auto first = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t start = (first + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (first + size) & ~(kHugePage - 1);
    if (start >= end)
        return;
    // A refusal (a kernel without transparent huge pages) leaves the buffer working as it is.
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

} // namespace vantrell
