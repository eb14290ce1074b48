// SPDX-License-Identifier: MIT
#include "Verify.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Exception.h"
#include "ExitStatus.h"
#include "FileIO.h"
#include "HeadlessBrowser.h"
#include "Interrupt.h"
#include "LockedForm.h"
#include "LockedPage.h"
#include "PageCheck.h"
#include "Password.h"
#include "Processors.h"
#include "RunPlan.h"
#include "StandardError.h"
#include "StandardOutput.h"

namespace vantrell::cli {
namespace {

constexpr int ExitDiffers = ExitFailure;
constexpr std::size_t PagesPerBrowser = 4;

std::string Plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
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
    const crypto::TWipeOnExit wipe(options.password);
    // Asked for once, as encrypt asks, and typed into each locked page's form as a visitor would.
    if (AnyLocked(pairs)) {
        const TPasswordSource source(arguments.passwordFile, false, arguments.passwordFd, arguments.passwordVariable);
        std::optional<crypto::TSecret> password;
        if (source.Available())
            password = source.Get(false);
        if (!password || password->View().empty()) {
            PutError(NoPasswordText);
            PutErrorLine(TryHelpText);
            return ExitUsage;
        }
        options.password.reserve(password->View().size());
        options.password.assign(password->View());
        options.unlock = OpenLockedPage;
    }
    std::optional<TLockedPages> locked;
    if (options.unlock) {
        locked.emplace(options.password);
        // A page with the form that is not a locked page of this program gets no password, and differs from
        // what the run wrote.
        options.vouch = VouchFor(*locked, "the password did not open the locked page",
                                 "not a locked page as this program writes them, so it was not given the password");
    }

    // As many browsers as a run has workers, but one for every few pages at most: a browser takes longer to start
    // than a few small pages take to check.
    const unsigned workers = arguments.workers != 0 ? arguments.workers : UsableProcessors();
    const auto count = static_cast<unsigned>(
        std::clamp<std::size_t>(pairs.size() / PagesPerBrowser, 1, std::max(workers, 1u)));
    std::string whyNot;
    const TBrowserStart how = {.needOwnNetwork = static_cast<bool>(options.unlock)};
    std::vector<std::unique_ptr<THeadlessBrowser>> browsers = StartBrowsers(count, how, whyNot);
    if (browsers.empty()) {
        if (WhyNoBrowser(how) == TNoBrowser::OffNetworkRefused)
            PutError("the locked pages are not checked: their password goes only to a browser cut off from the "
                     "network",
                     whyNot);
        else
            PutError("verify needs " + BrowserAdvice(), whyNot);
        return ExitUsage;
    }
    if (const std::string exposure = browsers.front()->Exposure(); !exposure.empty())
        PutError("warning: " + exposure);
    std::vector<THeadlessBrowser*> shown;
    for (const std::unique_ptr<THeadlessBrowser>& browser : browsers)
        shown.push_back(browser.get());

    CatchInterrupt();
    options.pixels = arguments.pixels;
    options.stop = [] { return Interrupted(); };
    std::size_t differing = 0;
    std::size_t unchecked = 0;
    const std::vector<TPageCheck> checks = CheckPages(shown, pairs, options, [&](const TPageCheck& check) {
        if (check.verdict == TPageVerdict::Differs) {
            ++differing;
            PutOutputLine(check.pair.page + ": " + DescribeCheck(check));
        } else if (check.verdict != TPageVerdict::Same) {
            ++unchecked;
            PutError(check.pair.page + ": " + DescribeCheck(check));
        }
    });
    EndBrowsers(browsers);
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
