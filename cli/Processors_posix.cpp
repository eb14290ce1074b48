// SPDX-License-Identifier: MIT
#include "Processors.h"

#include <sched.h>

#include <thread>

namespace vantrell::cli {

// Counts the processors in the calling thread's affinity mask; if that fails, takes the hardware
// count, or 1 when that is unknown (0).
unsigned UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
    const unsigned processors = std::thread::hardware_concurrency();
    return processors > 0 ? processors : 1;
}

} // namespace vantrell::cli
