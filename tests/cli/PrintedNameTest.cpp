// SPDX-License-Identifier: MIT
// A file name holding control characters cannot move the cursor or recolour the terminal: what the companion says of
// it on standard error shows them escaped, while the file keeps its name and a script reading standard output from
// a pipe gets the name's own bytes.
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CompanionFiles.h"
#include "ProcessRunner.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace test;

const std::string kRed = "red\x1b[31mtext\x1b[0m\t\xC2\x9B" "2J.html";
const std::string kShown = "red\\033[31mtext\\033[0m\\t\\302\\2332J.html";

class PrintedName : public TCompanionFiles {};

TEST_F(PrintedName, ControlCharactersAreShownEscapedAndTheFileKeepsItsName)
{
    // Latin-1 text, which the classic layout warns of by the file's name.
    const std::string input = Input(kRed, "<title>caf\xE9</title>\n");
    auto run = RunCompanion({"encrypt", "-o", out, input});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, out + "/" + kRed + "\n") << "a pipe gets the bytes";
    EXPECT_THAT(run.err, HasSubstr("warning: "));
    EXPECT_THAT(run.err, HasSubstr(kShown));
    EXPECT_TRUE(std::filesystem::exists(out + "/" + kRed));

    // The overwrite question and the kept line, at a terminal.
    run = RunCompanion({"encrypt", "-o", out, input}, {TStdin::Terminal, "n\n"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr(out + "/" + kShown + " already exists. Overwrite? [y/N] "));
    EXPECT_THAT(run.err, HasSubstr("kept: " + out + "/" + kShown));
    EXPECT_THAT(run.err, Not(HasSubstr("\x1b[31m")));

    // A failure names it escaped too.
    run = RunCompanion({"encrypt", "-o", out, in + "/missing " + kRed});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr("missing " + kShown));
    EXPECT_THAT(run.err, Not(HasSubstr("\x1b")));
    EXPECT_THAT(run.err, Not(HasSubstr("\t")));
}

} // namespace
} // namespace vantrell
