// SPDX-License-Identifier: MIT
#include "BrowserCheck.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "Crypto.h"
#include "HeadlessBrowser.h"
#include "LockedForm.h"
#include "LockedPage.h"
#include "PageCheck.h"
#include "Texts.h"

namespace vantrell::form {

namespace {

// Compares a run's pages with their originals in a headless browser and turns each result into
// what the window shows. CheckInBrowser pairs the files, prepares the password options when locked
// pages need them, starts the browser and gets a callback per page, where FormResult translates
// the verdict. The shared state carries the cancel request in and the count of finished pages out.
bool IsFile(const std::string& path)
{
    // With an error code to fill, a failed lookup gives false instead of an exception.
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

// Only Differs gets past the switch; the other verdicts return inside it, with the difference
// flags left false.
TCheckedPage FormResult(const TPageCheck& check)
{
    TCheckedPage page;
    page.page = check.pair.page;
    switch (check.verdict) {
    case TPageVerdict::Same:
        page.verdict = TCheckVerdict::Same;
        return page;
    case TPageVerdict::Differs:
        page.verdict = TCheckVerdict::Differs;
        break;
    case TPageVerdict::Missing:
        page.verdict = TCheckVerdict::Unchecked;
        // Names the file that is gone: the page if the original is still there, otherwise the
        // original, also when both are missing.
        page.description = std::string(texts::CheckMissingHead) +
                           (IsFile(check.pair.original) ? check.pair.page : check.pair.original);
        return page;
    case TPageVerdict::Failed:
        // What the browser said stays as it said it; the window says what it means.
        page.verdict = TCheckVerdict::Unchecked;
        page.description = check.failure.empty() || check.failure == texts::CheckWrongPassword
                               ? check.failure
                               : std::string(texts::CheckFailedHead) + check.failure;
        return page;
    }
    // Why a page was not given its password stands alone; otherwise the form words what differs.
    page.description = check.failure;
    page.text = check.differs.text;
    page.title = check.differs.title;
    page.mode = check.differs.mode;
    page.charset = check.differs.charset;
    page.pixels = check.differs.pixels;
    page.originalTitle = check.original.title;
    page.pageTitle = check.page.title;
    // The browser's compatMode values in plain words; any other value passes through unchanged.
    const auto mode = [](const std::string& name) {
        return name == "CSS1Compat" ? std::string("standards") : name == "BackCompat" ? std::string("quirks") : name;
    };
    page.originalMode = mode(check.original.mode);
    page.pageMode = mode(check.page.mode);
    page.originalCharset = check.original.charset;
    page.pageCharset = check.page.charset;
    return page;
}

} // namespace

TCheckOutcome CheckInBrowser(const std::vector<TJob>& jobs, const std::string& password, TCheckState& state)
{
    const std::vector<TPagePair> pairs = PagePairsOf(jobs, std::string());
    TCheckOptions options;
    options.stop = [&state] { return state.cancelled.load(); };
    // Declared outside the block so that it lives until CheckPages is done, since `options.vouch`
    // is made from it.
    std::optional<TLockedPages> locked;
    // Only pages this program locked are given the password, and only in a browser cut off from the network.
    if (!password.empty() && AnyLocked(pairs)) {
        options.password = password;
        options.unlock = OpenLockedPage;
        locked.emplace(options.password);
        options.vouch =
            VouchFor(*locked, std::string(texts::CheckWrongPassword), std::string(texts::CheckNotOurLockedPage));
    }
    // Set up before the browser starts, so the early return below is covered as well.
    const crypto::TWipeOnExit wipeOption(options.password);
    std::string whyNot;
    // The demand for a browser off the network follows `unlock`, so a run without a password or
    // locked pages does not make it.
    const TBrowserStart how = {.needOwnNetwork = static_cast<bool>(options.unlock)};
    const std::unique_ptr<THeadlessBrowser> browser = THeadlessBrowser::Start(whyNot, how);
    if (!browser)
        return {.pages = std::nullopt,
                .whyNot = WhyNoBrowser(how) == TNoBrowser::OffNetworkRefused ? texts::LockedCheckRefusedMessage
                                                                             : texts::NoBrowserHereMessage};
    std::vector<TCheckedPage> pages;
    CheckPages(*browser, pairs, options, [&](const TPageCheck& check) {
        // Stored after the push, so `done` equals the number of results held.
        pages.push_back(FormResult(check));
        state.done.store(pages.size());
    });
    return {.pages = std::move(pages), .whyNot = {}};
}

} // namespace vantrell::form
