// SPDX-License-Identifier: MIT
// The window suites' base is compiled here once, with its meta-object, instead of once in every suite.
#include "WindowSuiteBase.h"
