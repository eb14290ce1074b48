#pragma once

#include <string>

#include "Gauge.h"

namespace vantrell::cli {

// One terminal line for the gauge, e.g. "[##########          ]  50% 1/2".
std::string ProgressBarText(const TGaugeState& gauge, int width);

} // namespace vantrell::cli
