// SPDX-License-Identifier: MIT
#include "FixedLock.h"

#include <cstdlib>

namespace vantrell::cli {

bool FixLockForTests(TLockKeyring& keyring)
{
    if (std::getenv(FixedLockVariable) == nullptr)
        return false;
    keyring.FixForTests(std::string(LockSaltSize, '\x5A'), std::string(crypto::NonceSize, '\0'));
    return true;
}

} // namespace vantrell::cli
