// SPDX-License-Identifier: MIT
#pragma once

namespace vantrell::crypto {

// From here to the end of the process, a crash leaves no image of its memory, where a password or key would be
// found: no core dump on Linux, no heap in a Windows error report. Called before a password is first taken; safe
// to call again.
void KeepSecretsOutOfDumps() noexcept;

} // namespace vantrell::crypto
