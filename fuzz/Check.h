// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <cstdlib>

// A failed property aborts, so libFuzzer keeps the input as a crash and the sanitizers print the stack.
#define VANTRELL_FUZZ_CHECK(cond)                                                   \
    do {                                                                            \
        if (!(cond)) {                                                              \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, \
                         #cond);                                                    \
            std::abort();                                                           \
        }                                                                           \
    } while (false)
