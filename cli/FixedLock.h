// SPDX-License-Identifier: MIT
#pragma once

#include "LockedPage.h"

namespace vantrell::cli {

// Test builds only (CMake option VANTRELL_TEST_FIXED_LOCK): with this variable set, a locked run's salt is fixed
// and its nonces counted, so that two builds write the same pages. A build without the option ignores it.
inline constexpr const char* FixedLockVariable = "VANTRELL_TEST_FIXED_LOCK";

// Fixes `keyring`'s salt and nonces when the build has the switch and the variable is set; true when it did.
bool FixLockForTests(TLockKeyring& keyring);

} // namespace vantrell::cli
