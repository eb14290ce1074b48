// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace vantrell::bench {

inline constexpr int SmallPageCount = 10000;

// SmallPageCount pages of 1 to 4 KiB cut from the GB2312 corpus, written once into a scratch folder; their paths.
const std::vector<std::string>& SmallPages();

} // namespace vantrell::bench
