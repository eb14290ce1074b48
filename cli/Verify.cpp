// SPDX-License-Identifier: MIT
#include "Verify.h"

#include <cstdio>
#include <memory>
#include <string>

#include "HeadlessBrowser.h"
#include "Interrupt.h"
#include "PageCheck.h"
#include "SiteWalk.h"
#include "StandardError.h"

namespace vantrell::cli {
namespace {

constexpr int ExitDiffers = 1;
constexpr int ExitUsage = 2;
constexpr int ExitInterrupted = 130;

std::string Plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

int RunVerify(const TCliArguments& arguments)
{
    if (arguments.recursive && !arguments.inPlace)
        if (const auto inside = FindOutputInsideInput(arguments.outputDir, arguments.files)) {
            PutError("the output folder '" + arguments.outputDir + "' lies inside the input folder '" +
                     arguments.files[*inside] + "'");
            PutErrorLine(TryHelpText);
            return ExitUsage;
        }
    // The pages are found where the run put them, by the same walk and the same output names.
    const TWalkOptions walkOptions{
        .recursive = arguments.recursive,
        .pagesOnly = arguments.pagesOnly,
        .pages = arguments.pages,
        .sizes = false,
    };
    const TWalk walk =
        WalkInputs(arguments.files, arguments.inPlace ? std::string() : arguments.outputDir, walkOptions,
                   NativePathRules);
    const std::vector<TPagePair> pairs = PagePairsOf(walk.jobs, arguments.backupSuffix);

    std::string whyNot;
    const std::unique_ptr<THeadlessBrowser> browser = THeadlessBrowser::Start(whyNot);
    if (!browser) {
        PutError(std::string("verify needs chromium, from Debian's package ") + BrowserPackage, whyNot);
        return ExitUsage;
    }

    CatchInterrupt();
    TCheckOptions options;
    options.pixels = arguments.pixels;
    options.stop = [] { return Interrupted(); };
    std::size_t differing = 0;
    std::size_t unchecked = 0;
    const std::vector<TPageCheck> checks = CheckPages(*browser, pairs, options, [&](const TPageCheck& check) {
        if (check.verdict == TPageVerdict::Differs) {
            ++differing;
            std::printf("%s: %s\n", check.pair.page.c_str(), DescribeCheck(check).c_str());
            std::fflush(stdout);
        } else if (check.verdict != TPageVerdict::Same) {
            ++unchecked;
            PutError(check.pair.page + ": " + DescribeCheck(check));
        }
    });
    if (Interrupted()) {
        PutError("interrupted");
        return ExitInterrupted;
    }
    if (!arguments.quiet) {
        std::string summary = Plural(differing, "page", "pages") + " of " + std::to_string(checks.size()) +
                              (differing == 1 ? " shows differently from its original"
                                              : " show differently from their originals");
        if (unchecked > 0)
            summary += ", " + Plural(unchecked, "page", "pages") + " could not be compared";
        std::printf("%s\n", summary.c_str());
    }
    std::fflush(stdout);
    return differing + unchecked == 0 ? 0 : ExitDiffers;
}

} // namespace vantrell::cli
