// SPDX-License-Identifier: MIT
#pragma once

#include "CliArguments.h"

namespace vantrell::cli {

// "vantrell-cli verify": each page the run with these arguments wrote, shown beside its original in headless
// Chromium. Returns the exit status: 0 every page shows as its original, 1 one does not or could not be
// compared, 2 a usage error or no browser, 130 interrupted.
int RunVerify(const TCliArguments& arguments);

} // namespace vantrell::cli
