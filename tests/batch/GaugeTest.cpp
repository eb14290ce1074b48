// SPDX-License-Identifier: MIT
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Gauge.h"

namespace vantrell {
namespace {

struct TStep {
    char what;  // 'n' min, 'x' max, 'p' progress
    int value;
};

struct TGaugeCase {
    std::string name;
    std::vector<TStep> steps;
    int min, max, progress, percent;
};

TEST(GaugeState, HoldsProgressWithinTheRangeAndShowsWholePercent)
{
    // Cases that set no maximum rely on the starting range of 0 to 100. Percentages are cut, not
    // rounded: 2 of 3 is 66.67 and shows as 66. In the widest range, 0 lies 2147483648 above the
    // minimum, which no longer fits a 32-bit int.
    const std::vector<TGaugeCase> cases = {
        {"progress above max is held at max", {{'x', 3}, {'p', 5}}, 0, 3, 3, 100},
        {"progress below min is held at min", {{'x', 3}, {'p', -1}}, 0, 3, 0, 0},
        {"lowering max takes progress down", {{'p', 80}, {'x', 50}}, 0, 50, 50, 100},
        {"raising min takes progress up", {{'p', 10}, {'n', 20}}, 20, 100, 20, 0},
        {"min past max pushes max along", {{'x', 3}, {'p', 2}, {'n', 5}}, 5, 5, 5, 0},
        {"max below min pushes min along", {{'n', 2}, {'x', 5}, {'x', 1}}, 1, 1, 1, 0},
        {"a third shows as 33", {{'x', 3}, {'p', 1}}, 0, 3, 1, 33},
        {"two thirds show as 66", {{'x', 3}, {'p', 2}}, 0, 3, 2, 66},
        {"percent counts from min", {{'x', 20}, {'n', 10}, {'p', 15}}, 10, 20, 15, 50},
        {"empty range shows 0", {{'x', 0}, {'p', 4}}, 0, 0, 0, 0},
        {"widest range does not overflow", {{'n', INT_MIN}, {'x', INT_MAX}, {'p', 0}}, INT_MIN, INT_MAX, 0, 50},
        {"a run counting on into a smaller range", {{'x', 3}, {'p', 1}, {'x', 2}, {'p', 2}, {'p', 3}}, 0, 2, 2, 100},
    };
    for (const auto& c : cases) {
        TGaugeState gauge;
        for (const auto& step : c.steps) {
            // Any letter other than 'n' and 'x' sets the progress.
            if (step.what == 'n')
                gauge.SetMinValue(step.value);
            else if (step.what == 'x')
                gauge.SetMaxValue(step.value);
            else
                gauge.SetProgress(step.value);
        }
        EXPECT_EQ(gauge.MinValue(), c.min) << c.name;
        EXPECT_EQ(gauge.MaxValue(), c.max) << c.name;
        EXPECT_EQ(gauge.Progress(), c.progress) << c.name;
        EXPECT_EQ(gauge.PercentDone(), c.percent) << c.name;
    }
}

} // namespace
} // namespace vantrell
