// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "HeadlessBrowser.h"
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

struct TCheckOptions {
    bool pixels = false;
    std::string password;
    TUnlockPage unlock;          // empty, or no password: every page is compared as it first shows
    std::function<bool()> stop;  // asked before each page: true ends the check there (Ctrl+C, a Cancel button)
};

enum class TPageVerdict {
    Same,
    Differs,
    Missing,  // the original or the page is not there to load
    Failed,   // the browser could not show one of them
};

struct TPageCheck {
    TPagePair pair;
    TPageVerdict verdict = TPageVerdict::Same;
    TLookDifference differs;
    TPageLook original;  // what each showed, pixels left out
    TPageLook page;
    std::string failure;  // Missing and Failed: why
};

// One result per pair, in order; `checked` hears of each as it is done.
std::vector<TPageCheck> CheckPages(THeadlessBrowser& browser, const std::vector<TPagePair>& pairs,
                                   const TCheckOptions& options,
                                   const std::function<void(const TPageCheck&)>& checked = {});

// What differs, for a reader: "text, rendering mode (standards in the original, quirks in the page)"; for a page
// that could not be compared, why.
std::string DescribeCheck(const TPageCheck& check);

} // namespace vantrell
