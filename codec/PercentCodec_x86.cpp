// SPDX-License-Identifier: MIT
#include "PercentCodec_Kernels.h"

#include <vector>

namespace vantrell {

// Probes the CPU on the first call and keeps the list of codec sets it can run, which later calls
// return unchanged.
extern const TPercentKernels Avx512PercentKernels;
extern const TPercentKernels Avx2PercentKernels;

std::span<const TPercentKernels* const> RunnablePercentKernels()
{
    // Asked once: the CPU does not change under a running process.
    static const std::vector<const TPercentKernels*> kernels = [] {
        std::vector<const TPercentKernels*> k;
        __builtin_cpu_init();
        // A CPU with AVX-512BW but no VBMI2 fails this test and can still get the AVX2 set.
        if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")
            && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2")
            && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt"))
            k.push_back(&Avx512PercentKernels);
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt"))
            k.push_back(&Avx2PercentKernels);
        // Added unconditionally, so the list is never empty.
        k.push_back(&ScalarPercentKernels);
        return k;
    }();
    // The span owns nothing; the static vector keeps it valid after return.
    return kernels;
}

} // namespace vantrell
