// SPDX-License-Identifier: MIT
#include "Interrupt.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

namespace vantrell::cli {
namespace {

volatile sig_atomic_t interrupted = 0;
pthread_t mainThread;
timespec firstAt{};

// One Ctrl+C can arrive twice: `timeout`, and a shell killing a job, signal the program and its process group.
// A person pressing again takes longer than this.
constexpr long kSameInterruptNs = 300'000'000;

bool SoonAfterFirst()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = (now.tv_sec - firstAt.tv_sec) * 1'000'000'000LL + (now.tv_nsec - firstAt.tv_nsec);
    return ns < kSameInterruptNs;
}

void OnInterrupt(int)
{
    // The main thread may wait in a read, for the answer to a question: only a signal of its own ends that wait.
    if (!pthread_equal(pthread_self(), mainThread)) {
        pthread_kill(mainThread, SIGINT);
        return;
    }
    if (interrupted != 0) {
        if (SoonAfterFirst())
            return;
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
        return;
    }
    clock_gettime(CLOCK_MONOTONIC, &firstAt);
    interrupted = 1;
}

} // namespace

void CatchInterrupt()
{
    struct sigaction old {};
    if (sigaction(SIGINT, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
        return;
    mainThread = pthread_self();
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read waiting for an answer returns, and the question is answered No.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
}

bool Interrupted() { return interrupted != 0; }

bool WaitForInput()
{
    for (;;) {
        if (Interrupted())
            return false;
        pollfd input{0, POLLIN, 0};
        // A tenth of a second between looks at the flag: a signal between the look and the poll waits no longer.
        if (poll(&input, 1, 100) != 0)
            return !Interrupted();
    }
}

} // namespace vantrell::cli
