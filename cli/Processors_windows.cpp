// SPDX-License-Identifier: MIT
#include "Processors.h"

#include <windows.h>

#include <bit>
#include <thread>

namespace vantrell::cli {

// Counts the set bits of the process's affinity mask (0x0F gives 4); a failed call or zero mask
// falls back to the hardware count, then 1.
unsigned UsableProcessors()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) != 0 && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
    const unsigned processors = std::thread::hardware_concurrency();
    return processors > 0 ? processors : 1;
}

} // namespace vantrell::cli
