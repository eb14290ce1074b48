// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "SiteWalk.h"

// The window's page check in the browser, the same code for both windows: each platform runs CheckInBrowser on a
// thread of its own and keeps its window's loop going, reading the state from its window's thread.
namespace vantrell::form {

// Shared by the window's thread and the check's: how many pages are done, and whether the user cancelled.
struct TCheckState {
    std::atomic<std::size_t> done{0};
    std::atomic<bool> cancelled{false};
};

// The pages `jobs` wrote beside their originals, in the browser verify drives, on the calling thread. Locked pages
// are given `password` (the run's; "" for none) only in a browser cut off from the network, as verify gives it;
// where none can be had, no page is checked and `whyNot` says so. A cancel ends the check after the page in hand.
TCheckOutcome CheckInBrowser(const std::vector<TJob>& jobs, const std::string& password, TCheckState& state);

} // namespace vantrell::form
