// SPDX-License-Identifier: MIT
#include "SecretMemory.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace vantrell::crypto {

void KeepSecretsOutOfDumps() noexcept
{
    // Not dumpable also keeps another process of the same user from attaching to read the memory.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

} // namespace vantrell::crypto
