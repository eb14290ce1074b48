// SPDX-License-Identifier: MIT
#include "PageCheck.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

#include "Exception.h"
#include "FileIO.h"
#include "LockedPage.h"

namespace vantrell {
namespace {

// Compares each original with the page written from it by loading both in a headless browser, and
// turns the outcome into a verdict and words for a reader. PagePairsOf builds the pairs from a
// run's jobs, and CheckPages hands them to one worker per browser, each running CheckPair. The
// workers share an index of the next pair and, under one mutex, the results, which leave in the
// pairs' order. A page due a password is vouched for before anything is loaded, and unlocked only
// after its form has loaded. StartBrowsers comes before a check and EndBrowsers after it.
std::string ModeName(const std::string& mode)
{
    if (mode == "CSS1Compat")
        return "standards";
    if (mode == "BackCompat")
        return "quirks";
    return mode;
}

std::string Both(const std::string& original, const std::string& page)
{
    return " (" + original + " in the original, " + page + " in the page)";
}

// Takes the error code so that a path that cannot be queried counts as no file instead of
// throwing.
bool IsFile(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

// The browser tells a file's type by its ending, so an original kept in place as "a.html.orig" would show as plain
// text. It is shown from a copy that ends as its page does, beside it so that what it links to is found the same
// way, or in the temporary folder where its own folder takes no file.
class TShownOriginal {
public:
    // Leaves path_ at the original when the endings agree or no copy could be made. For
    // "a.htm.orig" and "a.htm" the endings are ".orig" and ".htm", so a copy ending in ".htm" is
    // shown.
    explicit TShownOriginal(const TPagePair& pair) : path_(pair.original)
    {
        namespace fs = std::filesystem;
        const fs::path original(pair.original);
        const fs::path ending = fs::path(pair.page).extension();
        if (original.extension() == ending)
            return;
        std::random_device seed;
        for (const fs::path& folder : {original.parent_path(), fs::temp_directory_path()})
            for (int attempt = 0; attempt < 10; ++attempt) {
                fs::path copy = folder / (".vantrell-original-" + std::to_string(seed()) + ending.string());
                std::error_code failed;
                // Never over a file that is there: a name another program took is passed over.
                if (fs::copy_file(original, copy, fs::copy_options::none, failed)) {
                    // Set only once the copy succeeded, so the destructor can remove no file but
                    // the one made here.
                    copy_ = copy.string();
                    path_ = copy_;
                    return;
                }
            }
    }
    ~TShownOriginal()
    {
        std::error_code ignored;
        if (!copy_.empty())
            std::filesystem::remove(copy_, ignored);
    }
    // A second object holding the same copy_ would remove the file while the first still shows it.
    TShownOriginal(const TShownOriginal&) = delete;
    TShownOriginal& operator=(const TShownOriginal&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string copy_;
};

TPageCheck CheckPair(THeadlessBrowser& browser, const TPagePair& pair, const TCheckOptions& options)
{
    TPageCheck check;
    check.pair = pair;
    // The original is looked for first, so it is the one named when both are missing.
    for (const std::string* path : {&pair.original, &pair.page})
        if (!IsFile(*path)) {
            check.verdict = TPageVerdict::Missing;
            check.failure = "no file at " + *path;
            return check;
        }
    const bool unlock = options.unlock && !options.password.empty();
    // Runs before the limit below is set, so the time spent vouching is not taken from the page's
    // own.
    if (unlock && options.vouch)
        if (std::optional<std::pair<TPageVerdict, std::string>> refused = options.vouch(pair.page)) {
            check.verdict = refused->first;
            check.failure = std::move(refused->second);
            return check;
        }
    // One deadline covers both loads and the unlocking: of 30 seconds, an original that takes 20
    // leaves 10 for its page.
    browser.LimitTo(std::chrono::steady_clock::now() + options.pageLimit, options.stop);
    try {
        {
            // The inner scope ends the temporary copy as soon as the original has been looked at,
            // also when that throws.
            const TShownOriginal original(pair);
            check.original = LookAt(browser, original.Path(), options.pixels);
        }
        check.page = LookAt(browser, pair.page, options.pixels);
        if (unlock) {
            options.unlock(browser, options.password);
            // Replaces the look at the form taken above. Loading the page again would bring the
            // form back, so this only reads what is shown.
            check.page = LookAtShown(browser, options.pixels);
        }
    } catch (const std::exception& e) {
        check.verdict = TPageVerdict::Failed;
        check.failure = e.what();
        // A stall is put down to the time limit only when nobody asked to stop.
        if (dynamic_cast<const TBrowserStalled*>(&e) != nullptr && (!options.stop || !options.stop())) {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(options.pageLimit).count();
            check.failure = "did not finish within " + std::to_string(seconds) + " seconds (" + check.failure + ")";
        }
        // The spent deadline must be gone before Renew, which would otherwise start with no time
        // left.
        browser.LimitTo(std::nullopt);
        if (options.stop && options.stop())
            return check;
        // Whatever the page left the target doing (a loop, a dialog, another address) is not the next page's.
        try {
            browser.Renew();
        } catch (const std::exception& renewal) {
            // A failed renewal is added to the page's reason rather than thrown, so the check goes
            // on to the next pair.
            check.failure += "; " + std::string(renewal.what());
        }
        return check;
    }
    browser.LimitTo(std::nullopt);
    check.differs = CompareLooks(check.original, check.page);
    check.verdict = check.differs.Any() ? TPageVerdict::Differs : TPageVerdict::Same;
    // A window may keep thousands of results; the pictures were only needed for the comparison.
    check.original.pixels = {};
    check.page.pixels = {};
    return check;
}

} // namespace

std::vector<TPagePair> PagePairsOf(const std::vector<TJob>& jobs, const std::string& backupSuffix)
{
    std::vector<TPagePair> pairs;
    for (const TJob& job : jobs) {
        if (job.kind != TJobKind::Page)
            continue;
        // In place, a job on "a.htm" with the suffix ".orig" gives the pair "a.htm.orig" and
        // "a.htm".
        if (job.output == job.input)
            pairs.push_back({job.input + backupSuffix, job.output});
        else
            pairs.push_back({job.input, job.output});
    }
    return pairs;
}

std::vector<TPageCheck> CheckPages(THeadlessBrowser& browser, const std::vector<TPagePair>& pairs,
                                   const TCheckOptions& options, const std::function<void(const TPageCheck&)>& checked)
{
    return CheckPages(std::vector<THeadlessBrowser*>{&browser}, pairs, options, checked);
}

// When stopped, returns only the unbroken run of results from the front: with pairs 0 and 2 done
// and 1 left out, just the result of 0.
std::vector<TPageCheck> CheckPages(const std::vector<THeadlessBrowser*>& browsers, const std::vector<TPagePair>& pairs,
                                   const TCheckOptions& options, const std::function<void(const TPageCheck&)>& checked)
{
    const auto stopped = [&options] { return options.stop && options.stop(); };
    // Each page's result in its place; the ones done in order are handed on, so a later page finished first
    // waits for those before it.
    std::vector<std::optional<TPageCheck>> done(pairs.size());
    // Its size is also the index of the next pair to hand on.
    std::vector<TPageCheck> checks;
    checks.reserve(pairs.size());
    std::mutex mutex;
    std::atomic<std::size_t> next{0};
    // Stays set once any worker sees the stop, so the others take no further pair.
    std::atomic<bool> ended{false};
    const auto work = [&](THeadlessBrowser& browser) {
        for (;;) {
            if (ended || stopped()) {
                ended = true;
                return;
            }
            // The atomic increment gives each index to one worker alone.
            const std::size_t index = next++;
            if (index >= pairs.size())
                return;
            TPageCheck check = CheckPair(browser, pairs[index], options);
            // A failure during a stop may come from the stop itself, so it is dropped; a check
            // that finished with another verdict is kept.
            if (check.verdict == TPageVerdict::Failed && stopped()) {
                ended = true;
                return;
            }
            // Held through the callback too, which keeps its calls single and in order; a slow
            // callback holds up workers that have a result to store.
            const std::lock_guard lock(mutex);
            done[index] = std::move(check);
            // If pairs finish as 2, 0, 1, then 2 waits, 0 is handed on at once, and 1 releases
            // both itself and 2.
            while (checks.size() < pairs.size() && done[checks.size()]) {
                checks.push_back(std::move(*done[checks.size()]));
                // push_back has just raised the size by one, so the emptied slot is now at size
                // minus one.
                done[checks.size() - 1].reset();
                if (checked)
                    checked(checks.back());
            }
        }
    };
    if (browsers.size() == 1) {
        work(*browsers.front());
    } else {
        std::vector<std::thread> threads;
        for (THeadlessBrowser* browser : browsers)
            threads.emplace_back(work, std::ref(*browser));
        // The workers use this function's locals by reference, so all must end before it returns.
        for (std::thread& thread : threads)
            thread.join();
    }
    return checks;
}

std::vector<std::unique_ptr<THeadlessBrowser>> StartBrowsers(unsigned count, const TBrowserStart& how,
                                                             std::string& whyNot)
{
    // A count of 0 still tries one browser, which also keeps why.front() below valid.
    std::vector<std::unique_ptr<THeadlessBrowser>> started(std::max(count, 1u));
    std::vector<std::string> why(started.size());
    std::vector<std::thread> threads;
    // Each thread writes only its own slot of both vectors, so no lock is needed.
    for (std::size_t i = 0; i < started.size(); ++i)
        threads.emplace_back([&, i] { started[i] = THeadlessBrowser::Start(why[i], how); });
    for (std::thread& thread : threads)
        thread.join();
    std::erase_if(started, [](const std::unique_ptr<THeadlessBrowser>& browser) { return !browser; });
    // The reason is the first attempt's; whyNot is left untouched when at least one browser
    // started.
    if (started.empty())
        whyNot = why.front();
    return started;
}

void EndBrowsers(std::vector<std::unique_ptr<THeadlessBrowser>>& browsers)
{
    std::vector<std::thread> threads;
    for (std::unique_ptr<THeadlessBrowser>& browser : browsers)
        threads.emplace_back([&browser] { browser.reset(); });
    for (std::thread& thread : threads)
        thread.join();
    browsers.clear();
}

TNoBrowser WhyNoBrowser(const TBrowserStart& how)
{
    std::error_code unknown;
    return how.needOwnNetwork && std::filesystem::exists(BrowserProgram(), unknown) ? TNoBrowser::OffNetworkRefused
                                                                                  : TNoBrowser::Missing;
}

std::string DescribeCheck(const TPageCheck& check)
{
    switch (check.verdict) {
    case TPageVerdict::Same:
        return "shows as its original";
    case TPageVerdict::Missing:
    case TPageVerdict::Failed:
        return check.failure;
    case TPageVerdict::Differs:
        // Set with Differs when the vouch refused the page; nothing was loaded then, so there are
        // no differences to list.
        if (!check.failure.empty())
            return check.failure;
        break;
    }
    std::string text;
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (check.differs.text)
        add("text");
    if (check.differs.title)
        add("title" + Both("\"" + check.original.title + "\"", "\"" + check.page.title + "\""));
    if (check.differs.mode)
        add("rendering mode" + Both(ModeName(check.original.mode), ModeName(check.page.mode)));
    if (check.differs.charset)
        add("character set" + Both(check.original.charset, check.page.charset));
    if (check.differs.pixels)
        add("pixels");
    return text;
}

bool AnyLocked(const std::vector<TPagePair>& pairs)
{
    // The try stands inside the loop so that an unreadable page is passed over and the next pair
    // still looked at.
    for (const TPagePair& pair : pairs)
        try {
            fileio::TInputFile page(pair.page);
            if (ReadLockedHead(page))
                return true;
        } catch (const Exception&) {
        }
    return false;
}

TVouchPage VouchFor(TLockedPages& locked, std::string wrongPassword, std::string notOurs)
{
    // Holds `locked` by reference but owns both texts; CheckPages may call it from several threads
    // at once.
    return [&locked, wrongPassword = std::move(wrongPassword),
            notOurs = std::move(notOurs)](const std::string& page) -> std::optional<std::pair<TPageVerdict, std::string>> {
        switch (locked.Admit(page)) {
        case TLockedPages::TAdmit::Opens:
            return std::nullopt;
        case TLockedPages::TAdmit::WrongPassword:
            return std::pair{TPageVerdict::Failed, wrongPassword};
        case TLockedPages::TAdmit::NotLocked:
            break;
        }
        return std::pair{TPageVerdict::Differs, notOurs};
    };
}

} // namespace vantrell
