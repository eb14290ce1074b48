// SPDX-License-Identifier: MIT
#include "SecretMemory.h"

#include <windows.h>

namespace vantrell::crypto {

void KeepSecretsOutOfDumps() noexcept
{
    // WerSetFlags(WER_FAULT_REPORTING_FLAG_NOHEAP): the heap, where the password and key are, stays out of an error
    // report. Looked up in kernel32, which has it since Vista, so no import library or header of its own is needed.
    using TSetFlags = HRESULT(WINAPI*)(DWORD);
    constexpr DWORD kNoHeap = 1;
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr)
        return;
    void* const found = reinterpret_cast<void*>(::GetProcAddress(kernel, "WerSetFlags"));
    if (found != nullptr)
        reinterpret_cast<TSetFlags>(found)(kNoHeap);
}

} // namespace vantrell::crypto
