// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vantrell {

// Classic: the one-line page readers have always known; its text is cut at a NUL and its line ends become CR LF
// (ScriptPage.h). Modern: keeps every byte and shows like the original (ModernPage.h). Locked: the modern page's
// promise, behind a password (LockedPage.h).
enum class TPageLayout { Classic, Modern, Locked };

// "File %s is not a script page.": Decrypt of anything else would cut and decode bytes that were never encoded.
std::string NotScriptPageMessage(const std::string& name);
// "File %s is already a script page": Encrypt of a script page would leave the original bytes nowhere but
// inside the page it replaces or backs up.
std::string AlreadyScriptPageMessage(const std::string& name);

} // namespace vantrell
