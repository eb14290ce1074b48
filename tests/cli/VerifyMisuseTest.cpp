// SPDX-License-Identifier: MIT
// verify refused before any browser starts: a usage error, or no browser to start. Both exit 2, as a usage error
// does, so a script can tell "cannot check" from "pages differ" (1).
#include <sys/stat.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CompanionFiles.h"
#include "ProcessRunner.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;
using namespace test;

const std::string Cli = VANTRELL_CLI_PATH;

class VerifyMisuse : public TCompanionFiles {};

TEST_F(VerifyMisuse, RefusesArgumentsThatNameNoPagesToCompare)
{
    const std::string page = Input("a.html", "<p>a</p>");
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"verify", page}, "no output folder given"},
        {{"verify", "-o", out}, "no FILE given"},
        {{"verify", "--dry-run", "-o", out, page}, "--dry-run applies only to encrypt and decrypt"},
        {{"verify", "--in-place", page}, "--in-place=SUFFIX"},
        {{"verify", "-o", "-", "-"}, "not standard output"},
        {{"verify", "-o", out, in}, "add -r"},
        {{"encrypt", "--pixels", "-o", out, page}, "--pixels applies only to verify"},
        {{"decrypt", "--pixels", "-o", out, page}, "--pixels applies only to verify"},
        {{"verify", "--pages-only", "-o", out, page}, "applies only to the folders -r walks"},
    };
    for (const auto& c : cases) {
        const TRunResult run = RunProgram(Cli, c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args[1] << " " << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.args[1];
        EXPECT_THAT(run.err, HasSubstr("Try 'vantrell-cli --help'"));
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(VerifyMisuse, SaysWhichPackageBringsTheBrowserWhenNoneStarts)
{
    const std::string page = Input("a.html", "<p>a</p>");
    const std::string notRunnable = temp / "chromium";
    WriteBytes(notRunnable, "#!/bin/sh\n");
    ::chmod(notRunnable.c_str(), 0644);
    // Runs, but closes the command pipe before the first command: the write fails, and must not end the program.
    const std::string closesPipe = temp / "closes-pipe";
    WriteBytes(closesPipe, "#!/bin/sh\nfor fd in 3 4 5 6 7 8 9 10 11 12; do eval \"exec $fd>&-\"; done\nsleep 2\n");
    ::chmod(closesPipe.c_str(), 0755);
    const struct {
        std::string program;
        const char* why;
    } cases[] = {
        {temp / "no-such-chromium", "no-such-chromium not found"},
        {notRunnable, "chromium not found"},
        // Runs, but speaks no protocol: it ends at once.
        {"/bin/true", "did not start"},
        {closesPipe, "did not start"},
    };
    for (const auto& c : cases) {
        ::setenv("VANTRELL_CHROMIUM", c.program.c_str(), 1);
        const TRunResult run = RunProgram(Cli, {"verify", "-o", out, page});
        ::unsetenv("VANTRELL_CHROMIUM");
        EXPECT_EQ(run.exitCode, 2) << c.program << " " << run.err;
        EXPECT_THAT(run.err, HasSubstr("vantrell-cli: verify needs chromium, from Debian's package chromium"));
        EXPECT_THAT(run.err, HasSubstr(c.why)) << c.program;
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
} // namespace vantrell
