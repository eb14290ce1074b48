// SPDX-License-Identifier: MIT
#include "Verify.h"

#include <memory>
#include <optional>
#include <string>

#include "Exception.h"
#include "ExitStatus.h"
#include "FileIO.h"
#include "HeadlessBrowser.h"
#include "Interrupt.h"
#include "LockedForm.h"
#include "LockedPage.h"
#include "PageCheck.h"
#include "Password.h"
#include "RunPlan.h"
#include "StandardError.h"
#include "StandardOutput.h"

namespace vantrell::cli {
namespace {

constexpr int ExitDiffers = ExitFailure;

std::string Plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A page the run locked shows its password form until it is opened; a missing or unreadable page is left to the
// check, which says so.
bool AnyLocked(const std::vector<TPagePair>& pairs)
{
    for (const TPagePair& pair : pairs)
        try {
            fileio::TInputFile page(pair.page);
            if (ReadLockedHead(page))
                return true;
        } catch (const Exception&) {
        }
    return false;
}

constexpr const char* NoPasswordText =
    "verify of locked pages needs their password: --password-file FILE, the environment variable "
    "VANTRELL_PASSWORD, or a terminal to type it at";

} // namespace

int RunVerify(const TCliArguments& arguments)
{
    // The pages are found where the run put them, by the same plan and the same output names.
    const TRunPlan plan = PlanRun(RunRequestOf(arguments, false));
    if (plan.refusal != TRunRefusal::None) {
        PutError(RefusalText(plan));
        PutErrorLine(TryHelpText);
        return ExitUsage;
    }
    const TWalk& walk = plan.walk;
    const std::vector<TPagePair> pairs = PagePairsOf(walk.jobs, arguments.backupSuffix);

    TCheckOptions options;
    // The copy the check types goes with the run, as the password's own does.
    struct TWipe {
        std::string& text;
        ~TWipe() { crypto::Wipe(text.data(), text.size()); }
    } const wipe{options.password};
    // Asked for once, as encrypt asks, and typed into each locked page's form as a visitor would.
    if (AnyLocked(pairs)) {
        const TPasswordSource source(arguments.passwordFile, false, arguments.passwordVariable);
        std::optional<crypto::TSecret> password;
        if (source.Available())
            password = source.Get(false);
        if (!password || password->View().empty()) {
            PutError(NoPasswordText);
            PutErrorLine(TryHelpText);
            return ExitUsage;
        }
        options.password = std::string(password->View());
        options.unlock = OpenLockedPage;
    }

    std::string whyNot;
    const std::unique_ptr<THeadlessBrowser> browser = THeadlessBrowser::Start(whyNot);
    if (!browser) {
        PutError(std::string("verify needs chromium, from Debian's package ") + BrowserPackage, whyNot);
        return ExitUsage;
    }

    CatchInterrupt();
    options.pixels = arguments.pixels;
    options.stop = [] { return Interrupted(); };
    std::size_t differing = 0;
    std::size_t unchecked = 0;
    const std::vector<TPageCheck> checks = CheckPages(*browser, pairs, options, [&](const TPageCheck& check) {
        if (check.verdict == TPageVerdict::Differs) {
            ++differing;
            PutOutputLine(check.pair.page + ": " + DescribeCheck(check));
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
        PutOutputLine(summary);
    }
    return differing + unchecked == 0 ? ExitDone : ExitDiffers;
}

} // namespace vantrell::cli
