// SPDX-License-Identifier: MIT
// The locked layout in headless Chromium: each fixture page's locked page is loaded, the password typed into its
// form, and what shows is compared with the original: the body's rendered text, the title, the rendering mode, the
// character set and the pixels. With a wrong password the page must say so and its DOM, like its bytes, must hold
// none of the original's words. Prints a table; exits 77 (skipped) only when no headless browser starts.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <string_view>

#include "EngineBrowsers.h"
#include "FixturePages.h"
#include "HeadlessBrowser.h"
#include "LockedForm.h"
#include "LockedPage.h"
#include "PageLook.h"
#include "PageStream.h"
#include "ScriptPages.h"
#include "StageRun.h"
#include "StageWriter.h"

namespace {

using vantrell::THeadlessBrowser;
using vantrell::test::Fixture;
using vantrell::test::Mark;
using vantrell::test::WriteBytes;

const std::string kPassword = "stage password \u5BC6\u7801";

// The first character of UTF-8 `word` and how many characters it holds.
char32_t FirstCharacter(std::string_view word)
{
    const auto lead = static_cast<unsigned char>(word[0]);
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 1; i <= more && i < static_cast<int>(word.size()); ++i)
        c = (c << 6) | (static_cast<unsigned char>(word[i]) & 0x3F);
    return c;
}

std::size_t Characters(std::string_view word)
{
    std::size_t count = 0;
    for (const char c : word)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// The original's words as a reader sees them: its visible text and title, cut at white space. Short ones are
// left out, as they stand in any page; two CJK characters already make a word.
std::set<std::string> WordsOf(const vantrell::TPageLook& seen)
{
    std::set<std::string> words;
    const std::string all = seen.text + " " + seen.title;
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    for (std::size_t at = all.find_first_not_of(kSpace); at != std::string::npos;
         at = all.find_first_not_of(kSpace, at)) {
        const std::size_t end = std::min(all.find_first_of(kSpace, at), all.size());
        const std::string word = all.substr(at, end - at);
        const std::size_t length = Characters(word);
        if (length >= 5 || (length >= 2 && FirstCharacter(word) > 0x2E7F))
            words.insert(word);
        at = end;
    }
    return words;
}

bool Holds(const std::string& text, const std::string& word) { return text.find(word) != std::string::npos; }

// Each fixture page beside its locked page, opened with a wrong password and then the right one.
void ShowLockedPages(THeadlessBrowser& browser, const std::filesystem::path& root, int& failures)
{
    // One run's keyring for every page, as a companion run has.
    vantrell::TLockKeyring keyring(
        [](bool) { return std::optional<vantrell::crypto::TSecret>(vantrell::crypto::TSecret(kPassword)); });
    const std::string cli = vantrell::test::StageCli();
    vantrell::test::TSummary summary;
    std::printf("%-24s %-5s %-5s %-5s %-7s %-6s %-5s %-6s %-7s %-6s  %s\n", "page", "text", "title", "mode",
                "charset", "pixels", "DOM", "bytes", "wrong", "clean", "original mode/charset -> locked page's");
    for (const Fixture& fixture : vantrell::test::StageFixtures()) {
        // Shown only as the browser guesses a page made with the wrong --charset (the classic stage's case).
        if (fixture.classicOnly)
            continue;
        const std::filesystem::path original = root / (fixture.name + ".html");
        WriteBytes(original, fixture.bytes);
        const vantrell::TPageLook want = vantrell::LookAt(browser, original.string(), true);
        const std::string wantShape = vantrell::test::DocumentShape(browser);

        vantrell::TViewSource source(fixture.bytes);
        // A companion named to write the pages locks each in a run of its own: a key of its own, the same password.
        const std::string page =
            !cli.empty()
                ? vantrell::test::CliPage({original.filename().string(), fixture.bytes},
                                          {.layout = vantrell::TPageLayout::Locked, .charset = fixture.charset,
                                           .clearHead = false, .password = kPassword})
                : vantrell::MakePageString(source, original.string(),
                                           {.layout = vantrell::TPageLayout::Locked,
                                            .fallback = fixture.charset,
                                            .blockSize = vantrell::DefaultStreamBlock,
                                            .charset = std::nullopt,
                                            .watch = {},
                                            .refuseScriptPage = true,
                                            .keyring = &keyring});
        const std::filesystem::path pagePath = root / (fixture.name + ".locked.html");
        WriteBytes(pagePath, page);
        vantrell::TViewSource pageSource(page);
        const bool bytes = vantrell::RestorePageString(pageSource, pagePath.string(), &keyring) == fixture.bytes;
        const std::set<std::string> words = WordsOf(want);
        bool clean = true;
        for (const std::string& word : words)
            clean = clean && !Holds(page, word);

        // A wrong password: the page says so, and shows nothing of the original.
        browser.Load(vantrell::FileUrl(pagePath.string()));
        // The form's own words ("页面" in its prompt) say nothing of the original.
        const std::string form = browser.Evaluate("document.documentElement.innerText + ' ' + document.title");
        bool refused = false;
        try {
            vantrell::OpenLockedPage(browser, "not " + kPassword);
        } catch (const std::runtime_error&) {
            refused = true;
        }
        const bool said =
            refused && browser.Evaluate("(function(){var m=document.getElementById('vl-message');"
                                         "return m&&m.textContent.indexOf('\\u5BC6\\u7801\\u9519\\u8BEF')==0"
                                         "?'yes':'no'})()") == "yes";
        const std::string dom = browser.Evaluate("document.documentElement.innerText + ' ' + document.title");
        bool nothingShown = said;
        for (const std::string& word : words)
            nothingShown = nothingShown && (Holds(form, word) || !Holds(dom, word));

        browser.Load(vantrell::FileUrl(pagePath.string()));
        try {
            vantrell::OpenLockedPage(browser, kPassword);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(fixture.name + ": the right password did not open the page: " + e.what());
        }
        const vantrell::TPageLook got = vantrell::LookAtShown(browser, true);
        const auto [text, title, mode, charset, pixels] = vantrell::test::SameLook(want, got);
        const std::string gotShape = vantrell::test::DocumentShape(browser);
        const bool sameDom = gotShape == wantShape;
        // Where the engine itself guesses an undeclared original's set otherwise, the original is no measure of
        // what shows; the row says so and only the rest is counted.
        const std::string guessed = vantrell::test::EngineGuessedOriginal(fixture.bytes, fixture.charset, want);
        const bool looks = text && title && mode && charset && pixels;
        const bool kept = ((looks && sameDom) || !guessed.empty()) && bytes && nothingShown && clean;
        failures += kept ? 0 : 1;
        if (guessed.empty())
            for (const auto& [column, same] : {std::pair{"text", text}, {"title", title}, {"mode", mode},
                                               {"charset", charset}, {"pixels", pixels}, {"DOM", sameDom}})
                summary.Add("locked", column, same);
        const std::string why = !kept ? "   << short of its promise"
                                : !looks   ? "   (not measured: the engine guesses the original as " + guessed + ")"
                                           : "";
        std::printf("%-24s %-5s %-5s %-5s %-7s %-6s %-5s %-6s %-7s %-6s  %s/%s -> %s/%s%s\n", fixture.name.c_str(),
                    Mark(text), Mark(title), Mark(mode), Mark(charset), Mark(pixels), Mark(sameDom), Mark(bytes),
                    Mark(nothingShown), Mark(clean), want.mode.c_str(), want.charset.c_str(), got.mode.c_str(),
                    got.charset.c_str(), why.c_str());
        if (!text && std::getenv("VANTRELL_STAGE_VERBOSE") != nullptr)
            std::printf("  original: %s\n  page:     %s\n", want.text.c_str(), got.text.c_str());
        if (!sameDom && std::getenv("VANTRELL_STAGE_VERBOSE") != nullptr)
            std::printf("  original's document: %s\n  page's document:     %s\n", wantShape.c_str(),
                        gotShape.c_str());
    }
    summary.Print();
}

} // namespace

int main() { return vantrell::test::RunStage("locked browser stage", "vantrell-locked-stage", ShowLockedPages); }
