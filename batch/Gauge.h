// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vantrell {

// Minimum, maximum and progress of the progress gauge, with the clamping the gauge applies: a progress set outside
// the range is held within it, and a range moved past the progress takes the progress along.
class TGaugeState {
public:
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    int Progress() const { return progress_; }

    void SetMinValue(int value);
    void SetMaxValue(int value);
    void SetProgress(int value);

    // Whole percentage of the range that the progress covers (0 for an empty range).
    int PercentDone() const;
    // How both windows draw it: the part of a bar `width` pixels wide that is filled, and the text in its middle.
    int FilledWidth(int width) const { return width * PercentDone() / 100; }
    std::string PercentText() const { return std::to_string(PercentDone()) + "%"; }

private:
    int min_ = 0;
    int max_ = 100;
    int progress_ = 0;
};

} // namespace vantrell
