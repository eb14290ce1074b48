// SPDX-License-Identifier: MIT
#include "FixedLock.h"

namespace vantrell::cli {

// What ships: every run draws its own salt and nonces, whatever the environment says.
bool FixLockForTests(TLockKeyring&) { return false; }

} // namespace vantrell::cli
