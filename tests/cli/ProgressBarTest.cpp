// SPDX-License-Identifier: MIT
// The progress bar's redraws as time passes, on a clock the test moves: a terminal gets about ten lines a second
// however fast files go by, and always the final state.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliHost.h"
#include "ProgressBar.h"

namespace vantrell::cli {
namespace {

using namespace std::chrono_literals;

struct TBarRun {
    int draws = 0;
    std::string last;  // the last state drawn
};

// A run of `files` files of 100 bytes each, the clock moving `step` for each, as RunJobs tells the host.
TBarRun RunWithClock(int files, std::chrono::microseconds step)
{
    TCliArguments arguments;
    arguments.files = {"site", "more"};
    std::FILE* stream = std::tmpfile();
    EXPECT_NE(stream, nullptr);
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    {
        TCliHost host(arguments, {.stdinIsTerminal = false, .stderrIsTerminal = true}, stream, [&now] { return now; });
        host.SetRunSize(static_cast<std::size_t>(files), 100u * static_cast<unsigned>(files));
        host.SetGaugeMin(0);
        host.SetGaugeMax(files);
        for (int i = 0; i < files; ++i) {
            now += step;
            host.SetGaugeProgress(host.GaugeProgress() + 1);
            host.AddBytesDone(100);
        }
    }
    std::rewind(stream);
    std::string text;
    for (int c; (c = std::fgetc(stream)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(stream);

    TBarRun run;
    for (std::size_t at = text.find("\r["); at != std::string::npos; at = text.find("\r[", at + 1)) {
        ++run.draws;
        run.last = text.substr(at + 1, text.find('\r', at + 1) - at - 1);
    }
    return run;
}

TEST(ProgressBar, RedrawsAboutTenTimesASecondPlusTheFinalState)
{
    struct TCase {
        int files;
        std::chrono::microseconds step;
        int minDraws, maxDraws;
    };
    const std::vector<TCase> cases = {
        {5000, 80us, 3, 1 + 4 + 2},  // 0.4 s: the first draw, one per 100 ms, the final state
        {5000, 0us, 2, 1 + 2},       // no time at all
        // Slow files: every file shows; its bytes come at the same moment, drawn with the next file or at the end.
        {50, 100ms, 1 + 50 + 1, 1 + 50 + 1},
        {20, 1s, 1 + 20 + 1, 1 + 20 + 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.files) + " files, " + std::to_string(c.step.count()) + " us each");
        const TBarRun run = RunWithClock(c.files, c.step);
        EXPECT_GE(run.draws, c.minDraws);
        EXPECT_LE(run.draws, c.maxDraws);
        const auto total = static_cast<std::uint64_t>(100 * c.files);
        const std::string count = std::to_string(c.files) + "/" + std::to_string(c.files);
        EXPECT_NE(run.last.find("] 100% " + count + BytesText(total, total)), std::string::npos) << run.last;
    }
}

} // namespace
} // namespace vantrell::cli
