// SPDX-License-Identifier: MIT
#include "FencedBytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>
#include <stdexcept>

namespace vantrell::testing {

// Maps private anonymous memory one page larger than asked and takes all access away from that
// last page, so touching it faults at once.
std::size_t SystemPageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

char* MapFencedPages(std::size_t dataPages)
{
    const std::size_t page = SystemPageSize();
    const std::size_t mapped = (dataPages + 1) * page;
    void* base = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        throw std::bad_alloc();
    char* bytes = static_cast<char*>(base);
    if (::mprotect(bytes + dataPages * page, page, PROT_NONE) != 0) {
        ::munmap(base, mapped);
        throw std::runtime_error("cannot fence a test buffer");
    }
    return bytes;
}

// munmap needs the full mapped length, so the fence page is added again; `dataPages` must be the
// count given to MapFencedPages.
void UnmapFencedPages(char* base, std::size_t dataPages) { ::munmap(base, (dataPages + 1) * SystemPageSize()); }

} // namespace vantrell::testing
