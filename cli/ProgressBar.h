// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Gauge.h"

namespace vantrell::cli {

// One terminal line for the gauge, e.g. "[##########          ]  50% 1/2".
std::string ProgressBarText(const TGaugeState& gauge, int width);
// What follows it when the run knows its size, e.g. " files, 1.5/3.0 MiB".
std::string BytesText(std::uint64_t done, std::uint64_t total);

// When a bar is drawn again: a fast run of many small files would otherwise send the terminal a line per change.
class TRedrawPace {
public:
    using TClock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds Interval{100};

    explicit TRedrawPace(TClock clock) : clock_(std::move(clock)) {}
    // True when a draw is due now, and then counts it as done: the first, a final state, and any other once the
    // interval has passed since the last draw.
    bool Due(bool final);

private:
    TClock clock_;
    std::optional<std::chrono::steady_clock::time_point> last_;
};

} // namespace vantrell::cli
