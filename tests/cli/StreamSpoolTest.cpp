// SPDX-License-Identifier: MIT
// Stream mode keeps the page it works on off the disk: while it runs, what it holds its input in is an anonymous
// memory file, never a file in $TMPDIR, which need not be a memory file system.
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

class StreamSpool : public TCompanionFiles {};

TEST_F(StreamSpool, TheClearTextIsHeldInAMemoryFileNotInTheTemporaryFolder)
{
    const std::string tmp = temp / "tmp";
    std::filesystem::create_directory(tmp);
    // The companion reads half a page from a FIFO and waits for the rest; meanwhile its descriptors are listed.
    const std::string script = R"(
        mkfifo "$1/page"
        TMPDIR="$2" VANTRELL_PASSWORD="correct horse battery" "$0" encrypt --layout locked -o - - <"$1/page" >/dev/null &
        pid=$!
        exec 3>"$1/page"
        printf '<p>Geheimnis' >&3
        for i in $(seq 100); do
            links=$(for fd in /proc/$pid/fd/*; do readlink "$fd"; done 2>/dev/null)
            case $links in *memfd:*|*"$2"*) break ;; esac
            sleep 0.05
        done
        printf '%s\n' "$links"
        printf '</p>\n' >&3
        exec 3>&-
        wait $pid
    )";
    const TRunResult run = RunProgram("/bin/bash", {"-c", script, CompanionProgram(), temp.Path(), tmp});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("/memfd:vantrell-stream"));
    EXPECT_THAT(run.out, Not(HasSubstr(tmp)));
    EXPECT_EQ(run.err, "");
}

} // namespace
} // namespace vantrell
