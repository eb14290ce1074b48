// SPDX-License-Identifier: MIT
#pragma once

#include "LockedPage.h"
#include "PageStream.h"

namespace vantrell::test {

// How a locked run with the companion's defaults makes its pages, under `keyring`; a test changes what it is about.
inline TMakeStreamOptions LockedOptions(TLockKeyring& keyring)
{
    TMakeStreamOptions options;
    options.layout = TPageLayout::Locked;
    options.refuseScriptPage = true;
    options.keyring = &keyring;
    return options;
}

} // namespace vantrell::test
