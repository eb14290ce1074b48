// SPDX-License-Identifier: MIT
#include "Interrupt.h"

#include <csignal>

namespace vantrell::cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int)
{
    if (interrupted != 0) {
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
        return;
    }
    interrupted = 1;
    // The runtime takes the handler away for each signal it delivers.
    std::signal(SIGINT, OnInterrupt);
}

} // namespace

void CatchInterrupt() { std::signal(SIGINT, OnInterrupt); }

bool Interrupted() { return interrupted != 0; }

bool WaitForInput() { return !Interrupted(); }

} // namespace vantrell::cli
