// SPDX-License-Identifier: MIT
// The check a window or the companion runs over a run's pages, against a browser that shows what each test
// tells it to: which pages are paired, what each result says, a locked page opened with its password.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Json.h"
#include "PageCheck.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Shows for each file:// URL the look a test gave it; a URL with no look fails to load.
class TFakeBrowser : public THeadlessBrowser {
public:
    std::map<std::string, TPageLook> looks;
    std::vector<std::string> loaded;

    // Runs on the thread that called Load, before the URL is recorded. Left empty, it is skipped,
    // which is how the single-browser tests use it.
    std::function<void()> beforeLoad;

    void Load(const std::string& url) override
    {
        if (beforeLoad)
            beforeLoad();
        // Recorded before the look is searched for, so a load that throws counts as well; the
        // totals the tests expect include failed loads.
        loaded.push_back(url);
        const auto found = looks.find(url);
        if (found == looks.end())
            throw std::runtime_error("page did not load: " + url);
        // A copy, so an unlock callback may overwrite `shown` without touching `looks`: the next
        // Load of the same URL shows the form again.
        shown = found->second;
    }
    // The script is ignored. Whatever is asked, the answer is one JSON array of text, title, mode
    // and character set in that order, so code under test that needs another answer needs more
    // than this fake.
    std::string Evaluate(const std::string&) override
    {
        return "[" + json::Quote(shown.text) + "," + json::Quote(shown.title) + "," + json::Quote(shown.mode) + "," +
               json::Quote(shown.charset) + "]";
    }
    TPixels Screenshot() override { return shown.pixels; }

    // Public because the unlock callbacks replace it to stand for a form giving way to its page.
    TPageLook shown;
};

TPixels Filled(std::uint32_t value)
{
    // The vector's 16 entries must stay equal to width times height, 4 * 4.
    return {4, 4, std::vector<std::uint32_t>(16, value)};
}

// Tests copy this and change single fields, so a reported difference comes from those fields
// alone. Its picture is all white.
const TPageLook Standard{"words", "Title", "CSS1Compat", "UTF-8", Filled(0xFFFFFF)};

// GoogleTest builds a new fixture for each test, so `loaded` and `looks` start out empty every
// time.
class PageCheck : public ::testing::Test {
protected:
    test::TTempDir temp;
    TFakeBrowser browser;

    // A file on disk (the check loads only what is there) that the browser shows as `look`.
    std::string Page(const std::string& name, const TPageLook& look)
    {
        const std::string path = temp / name;
        // The fake browser never reads these bytes; the file only has to exist, and what is shown
        // comes from `looks`.
        test::WriteBytes(path, "<p>page</p>");
        browser.looks[FileUrl(path)] = look;
        return path;
    }
};

TEST(PagePairsOf, PairsEachWrittenPageWithItsOriginal)
{
    // The stylesheet is a Copy job and must yield no pair, so three jobs give two pairs, in job
    // order.
    const std::vector<TJob> jobs = {
        {"in/a.html", "out/a.html", TJobKind::Page, 1},
        {"in/style.css", "out/style.css", TJobKind::Copy, 1},
        {"in/sub/b.htm", "out/sub/b.htm", TJobKind::Page, 1},
    };
    const std::vector<TPagePair> pairs = PagePairsOf(jobs, "");
    // Asserted, not expected, because the lines below index into the vector.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].original, "in/a.html");
    EXPECT_EQ(pairs[0].page, "out/a.html");
    EXPECT_EQ(pairs[1].original, "in/sub/b.htm");
    EXPECT_EQ(pairs[1].page, "out/sub/b.htm");
    // In place the page took the original's name; the original was kept under the suffix.
    const std::vector<TPagePair> inPlace = PagePairsOf({{"site/a.html", "site/a.html", TJobKind::Page, 1}}, ".orig");
    ASSERT_EQ(inPlace.size(), 1u);
    EXPECT_EQ(inPlace[0].original, "site/a.html.orig");
    EXPECT_EQ(inPlace[0].page, "site/a.html");
}

TEST_F(PageCheck, GivesOneResultPerPageSayingWhatDiffers)
{
    TPageLook quirks = Standard;
    quirks.mode = "BackCompat";
    // A byte order mark in front of the same word is invisible to a reader but still has to count
    // as a text difference.
    quirks.text = "\xEF\xBB\xBFwords";
    TPageLook retitled = Standard;
    retitled.title = "Other";
    retitled.charset = "windows-1252";
    // The five pairs cover one outcome each. "gone.page.html" is only a path: it never goes
    // through Page(), so it has neither a file nor a look.
    const std::vector<TPagePair> pairs = {
        {Page("same.html", Standard), Page("same.page.html", Standard)},
        {Page("mode.html", Standard), Page("mode.page.html", quirks)},
        {Page("title.html", Standard), Page("title.page.html", retitled)},
        {Page("gone.html", Standard), temp / "gone.page.html"},
        {Page("broken.html", Standard), Page("broken.page.html", Standard)},
    };
    // The file stays on disk while its look goes, so Load throws; that is what separates Failed
    // from Missing.
    browser.looks.erase(FileUrl(pairs[4].page));
    std::vector<std::string> heard;
    const std::vector<TPageCheck> checks =
        CheckPages(browser, pairs, {}, [&](const TPageCheck& check) { heard.push_back(check.pair.page); });

    ASSERT_EQ(checks.size(), pairs.size());
    EXPECT_EQ(heard.size(), pairs.size());
    EXPECT_EQ(checks[0].verdict, TPageVerdict::Same);
    EXPECT_EQ(checks[1].verdict, TPageVerdict::Differs);
    EXPECT_EQ(DescribeCheck(checks[1]), "text, rendering mode (standards in the original, quirks in the page)");
    EXPECT_EQ(checks[2].verdict, TPageVerdict::Differs);
    EXPECT_EQ(DescribeCheck(checks[2]),
              "title (\"Title\" in the original, \"Other\" in the page), character set (UTF-8 in the original, "
              "windows-1252 in the page)");
    EXPECT_EQ(checks[3].verdict, TPageVerdict::Missing);
    EXPECT_THAT(DescribeCheck(checks[3]), HasSubstr("gone.page.html"));
    // The failed pair still costs two loads, its original and the attempt at its page. With two
    // for each of the first three pairs and none for the missing one, that makes 8.
    EXPECT_EQ(checks[4].verdict, TPageVerdict::Failed);
    EXPECT_THAT(DescribeCheck(checks[4]), HasSubstr("did not load"));
    // No page was loaded for the missing one, and pixels were not asked for.
    EXPECT_EQ(browser.loaded.size(), 8u);
    for (const TPageCheck& check : checks)
        EXPECT_TRUE(check.page.pixels.rgb.empty());
}

TEST_F(PageCheck, ComparesPixelsOnlyWhenAskedAndKeepsNoPicture)
{
    TPageLook darker = Standard;
    // Black against white in all 16 pixels, far beyond what font smoothing is allowed, while the
    // other four fields stay equal.
    darker.pixels = Filled(0x000000);
    const std::vector<TPagePair> pairs = {{Page("a.html", Standard), Page("a.page.html", darker)}};
    // With default options the pictures are not compared, so the same pair that differs below
    // passes here.
    EXPECT_EQ(CheckPages(browser, pairs, {})[0].verdict, TPageVerdict::Same);
    TCheckOptions options;
    options.pixels = true;
    const TPageCheck check = CheckPages(browser, pairs, options)[0];
    EXPECT_EQ(DescribeCheck(check), "pixels");
    EXPECT_TRUE(check.original.pixels.rgb.empty());
    EXPECT_TRUE(check.page.pixels.rgb.empty());
}

TEST_F(PageCheck, OpensALockedPageWithItsPasswordBeforeComparing)
{
    const TPageLook form{"密码", "", "CSS1Compat", "UTF-8", Filled(0x000000)};
    const std::vector<TPagePair> pairs = {{Page("a.html", Standard), Page("a.page.html", form)}};
    std::vector<std::string> passwords;
    TCheckOptions options;
    options.password = "secret words";
    // Called once for the pair although two files are loaded: the password goes to the page, not
    // to the original.
    options.unlock = [&](THeadlessBrowser& shown, const std::string& password) {
        passwords.push_back(password);
        EXPECT_EQ(&shown, &browser);
        EXPECT_EQ(browser.shown.text, "密码");  // called with the page's form showing
        browser.shown = Standard;
    };
    // The form's picture is black and the original's white, so Same also proves that the
    // screenshot is taken after unlocking.
    options.pixels = true;
    EXPECT_EQ(CheckPages(browser, pairs, options)[0].verdict, TPageVerdict::Same);
    EXPECT_THAT(passwords, ElementsAre("secret words"));
    // Without a password the form is what the page shows.
    options.password.clear();
    // Loading again brings the form back from `looks`, and with an empty password the callback is
    // not called, so the count below stays at 1.
    const TPageCheck unopened = CheckPages(browser, pairs, options)[0];
    EXPECT_EQ(unopened.verdict, TPageVerdict::Differs);
    EXPECT_EQ(passwords.size(), 1u);
}

TEST_F(PageCheck, StopsBeforeThePageAfterAStop)
{
    const std::vector<TPagePair> pairs = {{Page("a.html", Standard), Page("a.page.html", Standard)},
                                          {Page("b.html", Standard), Page("b.page.html", Standard)}};
    TCheckOptions options;
    int asked = 0;
    // Asked once before each pair: the first call gives 1 > 1, false, and the second 2 > 1, true.
    // The result is then shorter than `pairs`, so callers must not index it by pair without
    // checking its size.
    options.stop = [&] { return ++asked > 1; };
    const std::vector<TPageCheck> checks = CheckPages(browser, pairs, options);
    EXPECT_EQ(checks.size(), 1u);
    EXPECT_EQ(browser.loaded.size(), 2u);
}

TEST_F(PageCheck, GivesNoPasswordToAPageItsVouchTurnsDownAndLoadsNeitherOfThePair)
{
    const TPageLook form{"form", "", "CSS1Compat", "UTF-8", {}};
    const std::vector<TPagePair> pairs = {{Page("a.html", Standard), Page("a.page.html", form)},
                                          {Page("b.html", Standard), Page("b.page.html", form)},
                                          {Page("c.html", Standard), Page("c.page.html", form)}};
    std::vector<std::string> typedInto;
    TCheckOptions options;
    options.password = "secret";
    options.unlock = [&](THeadlessBrowser&, const std::string&) {
        // The last URL loaded is the page showing when the password is typed, so this records
        // where the password went.
        typedInto.push_back(browser.loaded.back());
        browser.shown = Standard;
    };
    // An empty optional lets the pair go on to be loaded and compared; a value settles it, giving
    // both the verdict and the text DescribeCheck returns.
    options.vouch = [&](const std::string& page) -> std::optional<std::pair<TPageVerdict, std::string>> {
        if (page == pairs[1].page)
            return std::pair{TPageVerdict::Differs, std::string("a look-alike")};
        if (page == pairs[2].page)
            return std::pair{TPageVerdict::Failed, std::string("the password did not open it")};
        return std::nullopt;
    };
    const std::vector<TPageCheck> checks = CheckPages(browser, pairs, options);
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_EQ(checks[0].verdict, TPageVerdict::Same);
    EXPECT_EQ(checks[1].verdict, TPageVerdict::Differs);
    EXPECT_EQ(DescribeCheck(checks[1]), "a look-alike");
    EXPECT_EQ(checks[2].verdict, TPageVerdict::Failed);
    EXPECT_EQ(DescribeCheck(checks[2]), "the password did not open it");
    EXPECT_EQ(typedInto, std::vector<std::string>{FileUrl(pairs[0].page)});
    // Both loads belong to the first pair; the two that were turned down add none.
    EXPECT_EQ(browser.loaded.size(), 2u);
}

TEST_F(PageCheck, SideBySideGivesTheResultsInTheOrderOfThePages)
{
    TPageLook other = Standard;
    other.text = "other words";
    std::vector<TPagePair> pairs;
    for (int i = 0; i < 12; ++i) {
        const std::string name = std::to_string(i);
        // Pairs 0, 3, 6 and 9 differ and the other eight match, so results put in the wrong places
        // would show up as wrong verdicts.
        pairs.push_back({Page(name + ".html", Standard), Page(name + ".page.html", i % 3 == 0 ? other : Standard)});
    }
    // The slow browser holds the first page it takes while the other one, which starts only once it has, does
    // every page after it.
    TFakeBrowser slow;
    // Copied after the loop, since looks added later would not reach this browser. Each browser
    // keeps its own maps and lists, so the two threads share none of them.
    slow.looks = browser.looks;
    // Atomic because one browser's thread sets it while the other's reads it.
    std::atomic<bool> slowStarted{false};
    slow.beforeLoad = [&] {
        // exchange returns the old value, so only this browser's first load sleeps; later ones run
        // at full speed.
        const bool first = !slowStarted.exchange(true);
        if (first)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    // Without this wait the quick browser could finish every pair before the slow one took any,
    // and `slow.loaded` might be empty. It spins for as long as the slow browser has loaded
    // nothing, so both must be given work.
    browser.beforeLoad = [&] {
        while (!slowStarted)
            std::this_thread::yield();
    };
    std::vector<std::string> heard;
    const auto hear = [&](const TPageCheck& check) { heard.push_back(check.pair.page); };
    const std::vector<TPageCheck> checks =
        CheckPages(std::vector<THeadlessBrowser*>{&slow, &browser}, pairs, {}, hear);
    ASSERT_EQ(checks.size(), pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // The callback too must hear pages in list order, even when a later pair is finished while
        // an earlier one is still held up.
        EXPECT_EQ(heard[i], pairs[i].page);
        EXPECT_EQ(checks[i].pair.page, pairs[i].page);
        EXPECT_EQ(checks[i].verdict, i % 3 == 0 ? TPageVerdict::Differs : TPageVerdict::Same) << i;
    }
    EXPECT_FALSE(slow.loaded.empty());
    EXPECT_GT(browser.loaded.size(), slow.loaded.size());
    // Twelve pairs at two loads each make 24 in total, so no pair was skipped or done by both
    // browsers.
    EXPECT_EQ(browser.loaded.size() + slow.loaded.size(), 2 * pairs.size());
}

} // namespace
} // namespace vantrell
