// SPDX-License-Identifier: MIT
// The overwrite question: a file put in the place of the one asked about is never taken for it.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BatchRun.h"
#include "ScriptedHost.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using namespace test;

// Yes is an answer about the file asked about: another one put there while the question was up is asked about in
// its turn, and No then keeps it untouched.
TEST(OverwriteQuestion, OutputChangedWhileTheQuestionWaitsIsAskedAboutAgain)
{
    struct TCase {
        const char* name;
        std::function<void(const std::string& output, const std::string& spare)> change;
        std::vector<bool> answers;
        int questions;
        bool replaced;
    };
    const auto swap = [](const std::string& output, const std::string& spare) {
        WriteBytes(spare, "swapped in");
        std::filesystem::rename(spare, output);
    };
    const std::vector<TCase> cases = {
        {"left alone", [](const std::string&, const std::string&) {}, {true}, 1, true},
        {"swapped for another file, then No", swap, {true, false}, 2, false},
        {"swapped for another file, then Yes", swap, {true, true}, 2, true},
        {"written to", [](const std::string& output, const std::string&) { WriteBytes(output, "swapped in"); },
         {true, false}, 2, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir temp;
        const std::string in = temp / "in";
        const std::string out = temp / "out";
        ASSERT_TRUE(std::filesystem::create_directory(in));
        ASSERT_TRUE(std::filesystem::create_directory(out));
        WriteBytes(in + "/a.html", "<p>a</p>");
        const std::string output = out + "/a.html";
        WriteBytes(output, "asked about");

        TScriptedHost host;
        host.inputs = {in + "/a.html"};
        host.outputDir = out;
        host.answers.assign(c.answers.begin(), c.answers.end());
        bool changed = false;
        host.onAsk = [&] {
            if (!std::exchange(changed, true))
                c.change(output, temp / "spare");
        };
        const TBatchOutcome outcome = RunBatch(TBatchDirection::Encrypt, host, {.rules = TPathRules::Posix});

        EXPECT_EQ(outcome.end, TBatchEnd::Done);
        EXPECT_EQ(host.questions, std::vector<std::string>(static_cast<std::size_t>(c.questions), output));
        const std::string now = ReadBytes(output);
        if (c.replaced)
            EXPECT_TRUE(now != "swapped in" && now != "asked about") << now;
        else
            EXPECT_EQ(now, "swapped in");
    }
}

} // namespace
} // namespace vantrell
