// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "HeadlessBrowser.h"
#include "LockedForm.h"
#include "PageLook.h"
#include "SiteWalk.h"

// Whether the pages a run wrote show in the browser as their originals do: what the companion's verify prints,
// and what a window can list.
namespace vantrell {

struct TPagePair {
    std::string original;
    std::string page;
};

// The pages the run with `jobs` wrote (a copied file is no page), each beside its original. In place the page
// stands at the input's path and the original was kept beside it with `backupSuffix` added.
std::vector<TPagePair> PagePairsOf(const std::vector<TJob>& jobs, const std::string& backupSuffix);

// A locked page first shows a form that asks for its password. Called with the page loaded and the password given
// for the check; it fills in and sends the page's form, if the page shows one, and returns once the original shows
// in its place. Filling that form in belongs to the layout that writes it.
using TUnlockPage = std::function<void(THeadlessBrowser& browser, const std::string& password)>;

enum class TPageVerdict {
    Same,
    Differs,
    Missing,  // the original or the page is not there to load
    Failed,   // the browser could not show one of them
};

// Asked before a page is given the password, with its path: nothing when it may be; otherwise the verdict it gets
// instead (Differs or Failed) and why, and neither it nor its original is loaded.
using TVouchPage = std::function<std::optional<std::pair<TPageVerdict, std::string>>(const std::string& page)>;

struct TCheckOptions {
    bool pixels = false;
    std::string password;
    TUnlockPage unlock;  // empty, or no password: every page is compared as it first shows
    TVouchPage vouch;    // empty: every page with a form is given the password
    // Asked before each page and while the browser is waited for, from the check's threads: true ends the check
    // there (Ctrl+C, a Cancel button); the page in hand is then left out.
    std::function<bool()> stop;
    // What one page (its original, the page, its password) may cost; a page that loops, holds dialogs open or
    // never finishes loading fails when it is up, and the browser is renewed for the pages after it.
    std::chrono::milliseconds pageLimit = std::chrono::seconds(30);
};

// Whether any pair's page is a locked page; a missing or unreadable page is left to the check, which says so.
bool AnyLocked(const std::vector<TPagePair>& pairs);

// The vouch of a check that types `locked`'s password: a locked page of this program that the password opens is
// given it; one it does not open fails, saying `wrongPassword`; any other page with a form could send what is typed
// anywhere, so it differs, saying `notOurs`. `locked` outlives the check.
TVouchPage VouchFor(TLockedPages& locked, std::string wrongPassword, std::string notOurs);

struct TPageCheck {
    TPagePair pair;
    TPageVerdict verdict = TPageVerdict::Same;
    TLookDifference differs;
    TPageLook original;  // what each showed, pixels left out
    TPageLook page;
    std::string failure;  // Missing and Failed: why; Differs: why the page was not given its password, if so
};

// One result per pair, in order; `checked` hears of each as it is done (the check's progress), one call at a time
// and in the pairs' order.
std::vector<TPageCheck> CheckPages(THeadlessBrowser& browser, const std::vector<TPagePair>& pairs,
                                   const TCheckOptions& options,
                                   const std::function<void(const TPageCheck&)>& checked = {});
// The same over several browsers side by side, a thread each, every page to the first that is free; results and
// `checked` as above, whichever browser showed a page.
std::vector<TPageCheck> CheckPages(const std::vector<THeadlessBrowser*>& browsers, const std::vector<TPagePair>& pairs,
                                   const TCheckOptions& options,
                                   const std::function<void(const TPageCheck&)>& checked = {});

// Up to `count` browsers, started side by side; empty when none starts, `whyNot` then says why.
std::vector<std::unique_ptr<THeadlessBrowser>> StartBrowsers(unsigned count, const TBrowserStart& how,
                                                             std::string& whyNot);
// Why a check started no browser: none is there, or one is but the check types a password, which goes only to a
// browser cut off from the network, and the system could not cut this one off (Windows never can). Asked after a
// start that failed, with what that start asked for; verify and the windows tell their users by it.
enum class TNoBrowser { Missing, OffNetworkRefused };
TNoBrowser WhyNoBrowser(const TBrowserStart& how);

// Ends them side by side (a browser takes a moment to close), leaving `browsers` empty.
void EndBrowsers(std::vector<std::unique_ptr<THeadlessBrowser>>& browsers);

// What differs, for a reader: "text, rendering mode (standards in the original, quirks in the page)"; for a page
// that could not be compared, why.
std::string DescribeCheck(const TPageCheck& check);

} // namespace vantrell
