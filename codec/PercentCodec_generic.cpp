// SPDX-License-Identifier: MIT
#include "PercentCodec_Kernels.h"

namespace vantrell {

// CPUs without a vector set of ours run the scalar codec.
std::span<const TPercentKernels* const> RunnablePercentKernels()
{
    static const TPercentKernels* const kernels[] = {&ScalarPercentKernels};
    return kernels;
}

} // namespace vantrell
