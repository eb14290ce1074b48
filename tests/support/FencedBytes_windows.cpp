// SPDX-License-Identifier: MIT
#include "FencedBytes.h"

#include <windows.h>

#include <new>
#include <stdexcept>

namespace vantrell::testing {

// Reserves and commits one page more than asked in a single VirtualAlloc, then sets that last page
// to PAGE_NOACCESS so that touching it faults.
std::size_t SystemPageSize()
{
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return info.dwPageSize;
}

char* MapFencedPages(std::size_t dataPages)
{
    const std::size_t page = SystemPageSize();
    void* base = ::VirtualAlloc(nullptr, (dataPages + 1) * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (base == nullptr)
        throw std::bad_alloc();
    char* bytes = static_cast<char*>(base);
    DWORD previous = 0;
    if (!::VirtualProtect(bytes + dataPages * page, page, PAGE_NOACCESS, &previous)) {
        ::VirtualFree(base, 0, MEM_RELEASE);
        throw std::runtime_error("cannot fence a test buffer");
    }
    return bytes;
}

// MEM_RELEASE frees the whole reservation and demands a size of 0, so the page count is not needed
// here.
void UnmapFencedPages(char* base, std::size_t) { ::VirtualFree(base, 0, MEM_RELEASE); }

} // namespace vantrell::testing
