// SPDX-License-Identifier: MIT
// The default number of workers follows the processors the process may use, not those of the machine.
#include <sched.h>

#include <gtest/gtest.h>

#include "Processors.h"

namespace vantrell::cli {
namespace {

TEST(UsableProcessors, CountsOnlyTheProcessorsTheProcessIsConfinedTo)
{
    cpu_set_t before;
    ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(UsableProcessors(), static_cast<unsigned>(CPU_COUNT(&before)));

    int first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned confined = UsableProcessors();
    ASSERT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(confined, 1u);
}

} // namespace
} // namespace vantrell::cli
