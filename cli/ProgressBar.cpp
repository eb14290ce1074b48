#include "ProgressBar.h"

#include <cstdio>

namespace vantrell::cli {

std::string ProgressBarText(const TGaugeState& gauge, int width)
{
    const int percent = gauge.PercentDone();
    const int filled = width * percent / 100;
    std::string text = "[";
    text.append(static_cast<std::size_t>(filled), '#');
    text.append(static_cast<std::size_t>(width - filled), ' ');
    char tail[64];
    std::snprintf(tail, sizeof tail, "] %3d%% %d/%d", percent, gauge.Progress() - gauge.MinValue(),
                  gauge.MaxValue() - gauge.MinValue());
    return text + tail;
}

} // namespace vantrell::cli
