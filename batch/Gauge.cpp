// SPDX-License-Identifier: MIT
#include "Gauge.h"

#include <algorithm>
#include <cstdint>

namespace vantrell {

// A bound moved past the other one pushes it along, so the range never inverts and every setter succeeds.
void TGaugeState::SetMinValue(int value)
{
    min_ = value;
    max_ = std::max(max_, min_);
    progress_ = std::clamp(progress_, min_, max_);
}

void TGaugeState::SetMaxValue(int value)
{
    max_ = value;
    min_ = std::min(min_, max_);
    progress_ = std::clamp(progress_, min_, max_);
}

void TGaugeState::SetProgress(int value)
{
    progress_ = std::clamp(value, min_, max_);
}

int TGaugeState::PercentDone() const
{
    const std::int64_t span = std::int64_t{max_} - min_;
    if (span <= 0)
        return 0;
    return static_cast<int>((std::int64_t{progress_} - min_) * 100 / span);
}

} // namespace vantrell
