// SPDX-License-Identifier: MIT
#include "ProgressBar.h"

#include <cstdio>

namespace vantrell::cli {

// Makes the text of a progress line and decides when it is drawn again. The two text functions
// keep no state; TRedrawPace remembers the time of its last draw.
std::string ProgressBarText(const TGaugeState& gauge, int width)
{
    const int percent = gauge.PercentDone();
    // Rounded down: at width 20, 99% fills 19 cells. The percentage must lie within 0 to 100, or
    // one of the two counts turns negative.
    const int filled = width * percent / 100;
    std::string text = "[";
    text.append(static_cast<std::size_t>(filled), '#');
    text.append(static_cast<std::size_t>(width - filled), ' ');
    char tail[64];
    std::snprintf(tail, sizeof tail, "] %3d%% %d/%d", percent, gauge.Progress() - gauge.MinValue(),
                  gauge.MaxValue() - gauge.MinValue());
    return text + tail;
}

std::string BytesText(std::uint64_t done, std::uint64_t total)
{
    // One unit for both numbers, the one that shows the total in at most four digits.
    const char* const units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    double scale = 1;
    // A total of 3145728 is divided twice, giving 3.0 MiB; TiB is the last unit, however large the
    // total.
    while (unit < 4 && static_cast<double>(total) / scale >= 1024) {
        scale *= 1024;
        ++unit;
    }
    char text[96];
    if (unit == 0)
        std::snprintf(text, sizeof text, " files, %llu/%llu B", static_cast<unsigned long long>(done),
                      static_cast<unsigned long long>(total));
    else
        std::snprintf(text, sizeof text, " files, %.1f/%.1f %s", static_cast<double>(done) / scale,
                      static_cast<double>(total) / scale, units[unit]);
    return text;
}

bool TRedrawPace::Due(bool final)
{
    const auto now = clock_();
    if (!final && last_ && now - *last_ < Interval)
        return false;
    // Set only when a draw is granted, so refused calls do not put off the next one.
    last_ = now;
    return true;
}

} // namespace vantrell::cli
