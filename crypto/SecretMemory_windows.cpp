// SPDX-License-Identifier: MIT
#include "SecretMemory.h"

#include <windows.h>
#include <werapi.h>

namespace vantrell::crypto {

void KeepSecretsOutOfDumps() noexcept
{
    // WER_FAULT_REPORTING_FLAG_NOHEAP, which MinGW's header leaves out: the heap, where the password and key are,
    // stays out of an error report.
    constexpr DWORD kNoHeap = 1;
    ::WerSetFlags(kNoHeap);
}

} // namespace vantrell::crypto
