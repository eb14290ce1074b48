#pragma once

#include <cstdint>
#include <string>

#include "Gauge.h"

namespace vantrell::cli {

// One terminal line for the gauge, e.g. "[##########          ]  50% 1/2".
std::string ProgressBarText(const TGaugeState& gauge, int width);
// What follows it when the run knows its size, e.g. " files, 1.5/3.0 MiB".
std::string BytesText(std::uint64_t done, std::uint64_t total);

} // namespace vantrell::cli
