// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BatchRun.h"

namespace vantrell {
namespace {

// Runs FailureReportText over a table of messages and the text expected for each: a full stop is
// added when the last byte compares above "." (0x2E), and an empty message stays empty.
TEST(FailureReportText, AddsAFullStopOnlyAfterALastByteAboveIt)
{
    // "/" is 0x2F, one above ".", so it gains a stop, while "-" at 0x2D gains none.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"Cannot open file /in/a.html", "Cannot open file /in/a.html."},
        {"Stream write error", "Stream write error."},
        {"Ends.", "Ends."},
        {"Ends ", "Ends "},
        {"Ends!", "Ends!"},
        {"Ends)", "Ends)"},
        {"Ends,", "Ends,"},
        {"Ends-", "Ends-"},
        {"Ends/", "Ends/."},
        {"Ends0", "Ends0."},
        {"Ends\x01", "Ends\x01"},
        {"\xC4\xE3", "\xC4\xE3."},  // a double-byte character: compared unsigned, it is above "."
        {"\xFF", "\xFF."},
    };
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(FailureReportText(message), expected) << "message \"" << message << "\"";
}

} // namespace
} // namespace vantrell
