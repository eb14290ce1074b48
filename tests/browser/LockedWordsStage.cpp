// SPDX-License-Identifier: MIT
// The locked form in the site's own words, in each engine: the built-in English set, a site's own texts and
// hostile ones (a script's end, quotes, a comment's start, markup, line ends, U+2028) each show as text, exactly,
// and run nothing; a wrong password shows the wrong-password text, the right one opens the original. The page
// check types the password into each of them and compares the original, and refuses a look-alike whose form was
// edited. --clear-head=locked keeps the form's DOM to itself and the unlocked page the original's. Prints a table;
// exits 77 (skipped) only when no browser starts.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "HeadlessBrowser.h"
#include "Json.h"
#include "LockedForm.h"
#include "LockedPage.h"
#include "PageCheck.h"
#include "PageLook.h"
#include "PageStream.h"
#include "ScriptPages.h"
#include "StageRun.h"

namespace {

using vantrell::THeadlessBrowser;
using vantrell::TLockedTexts;
using vantrell::json::Quote;
using vantrell::test::Mark;
using vantrell::test::WriteBytes;

const std::string kPassword = "words stage password";
// Few rounds keep the stage quick; the count stands in each page, so the script derives what it says.
constexpr std::uint32_t kRounds = 20000;

const std::string kOriginal =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Unlocked title</title>"
    "<meta name=\"description\" content=\"What a preview reads\"><meta property=\"og:title\" content=\"Shared\">"
    "</head><body><p>Unlocked words of the original</p></body></html>\n";

struct TWords {
    const char* name;
    TLockedTexts texts;
    bool clearHead = false;
};

std::vector<TWords> WordSets()
{
    const TLockedTexts english = vantrell::BuiltInLockedTexts(vantrell::TFormLanguage::English);
    TLockedTexts own = english;
    own.title = "Members' corner";
    own.prompt = "Das Passwort, bitte \u2014 \u5BC6\u7801\uFF1A";
    own.button = "Let me in";
    own.remember = "Keep me signed in & remember";
    own.wrong = "Nope. \"Try\" again, 'friend'.";
    TLockedTexts hostile = english;
    hostile.title = "</title><script>window.vlInjected=1</script><title>";
    hostile.prompt = "</label><img src=x onerror=\"window.vlInjected=2\"><label>";
    hostile.remember = "<!-- a comment's start, never ended";
    hostile.button = "\"'><script>window.vlInjected=3</script>";
    hostile.wrong = "</script><script>window.vlInjected=4</script>\n\"quoted\" & 'single' \u2028 <!-- end";
    hostile.empty = "\u2029</p><script>window.vlInjected=5</script>";
    return {
        {"english", english},
        {"own words", own},
        {"hostile", hostile},
        {"english, clear head", english, true},
    };
}

std::string LockedPageOf(const TWords& words, vantrell::TLockKeyring& keyring)
{
    vantrell::TViewSource source(kOriginal);
    return vantrell::MakePageString(source, "original.html",
                                    {.layout = vantrell::TPageLayout::Locked,
                                     .fallback = vantrell::TDoubleByteSet::Gbk,
                                     .blockSize = vantrell::DefaultStreamBlock,
                                     .charset = std::nullopt,
                                     .watch = {},
                                     .refuseScriptPage = true,
                                     .keyring = &keyring,
                                     .clearHead = words.clearHead,
                                     .lockedTexts = &words.texts});
}

// "ok" when the form shows each text exactly as text, holds only its own elements and ran nothing of them; else
// what differs.
std::string FormShows(THeadlessBrowser& browser, const TLockedTexts& texts)
{
    const std::string expression =
        "(function(){var d=document,bad=[];function q(s){return d.querySelector(s)}"
        "function same(what,got,want){if(got!==want)bad.push(what+'='+JSON.stringify(got))}"
        "same('title',d.querySelectorAll('title').length===1?q('title').textContent:'(titles: '+"
        "d.querySelectorAll('title').length+')'," + Quote(texts.title) + ");"
        "same('prompt',q('label[for=vl-password]').textContent," + Quote(texts.prompt) + ");"
        "same('remember',q('#vl-remember').parentNode.textContent,' '+" + Quote(texts.remember) + ");"
        "same('button',q('#vl-open').textContent," + Quote(texts.button) + ");"
        "var tags=[];for(var e=d.documentElement.getElementsByTagName('*'),i=0;i<e.length;i++)tags.push(e[i].tagName);"
        // Ahead of the form's title: the declared set and the generator, or the script that took them and
        // what stood in the clear out.
        "same('elements',tags.join(' ').replace(/^HEAD ((META|SCRIPT) )+/,'HEAD '),"
        "'HEAD TITLE STYLE BODY FORM P LABEL INPUT P LABEL INPUT P BUTTON P SCRIPT');"
        "same('message',q('#vl-message').textContent,'');"
        "if(window.vlInjected!==undefined)bad.push('injected '+window.vlInjected);"
        "return bad.length?bad.join('; '):'ok'})()";
    return browser.Evaluate(expression);
}

// Each word set's page: its form, a wrong password, the right one; then the page check over them all.
void ShowWords(THeadlessBrowser& browser, const std::filesystem::path& root, int& failures)
{
    vantrell::TLockKeyring keyring(
        [](bool) { return std::optional<vantrell::crypto::TSecret>(vantrell::crypto::TSecret(kPassword)); },
        kRounds);
    const std::filesystem::path original = root / "original.html";
    WriteBytes(original, kOriginal);
    std::vector<vantrell::TPagePair> pairs;
    std::printf("%-22s %-5s %-6s %-6s %-7s %s\n", "page", "form", "wrong", "opens", "checked", "what differs");
    struct TRow {
        std::string name;
        bool form, said, opens;
        std::string differs;
    };
    std::vector<TRow> rows;
    for (const TWords& words : WordSets()) {
        const std::string page = LockedPageOf(words, keyring);
        const std::filesystem::path path = root / (std::string(words.name) + ".html");
        WriteBytes(path, page);
        pairs.push_back({original.string(), path.string()});

        browser.Load(vantrell::FileUrl(path.string()));
        std::string differs = FormShows(browser, words.texts);
        const bool form = differs == "ok";
        bool said = false;
        try {
            vantrell::OpenLockedPage(browser, "not " + kPassword);
        } catch (const std::runtime_error&) {
            said = browser.Evaluate("(function(){return document.getElementById('vl-message').textContent===" +
                                    Quote(words.texts.wrong) +
                                    "&&window.vlInjected===undefined?'yes':'no'})()") == "yes";
        }
        browser.Load(vantrell::FileUrl(path.string()));
        bool opens = false;
        try {
            vantrell::OpenLockedPage(browser, kPassword);
            opens = browser.Evaluate("(function(){var d=document;return d.title==='Unlocked title'&&"
                                     "d.querySelectorAll('title').length===1&&"
                                     "d.querySelectorAll('meta[property=\"og:title\"]').length===1&&"
                                     "d.body.textContent.trim()==='Unlocked words of the original'&&"
                                     "!d.getElementById('vl-form')&&window.vlInjected===undefined?'yes':'no'})()") ==
                    "yes";
        } catch (const std::runtime_error& e) {
            differs += std::string("; did not open: ") + e.what();
        }
        // What stands in the clear is in the raw page alone; the form's DOM above holds none of it.
        const bool clear = !words.clearHead || page.find("<title>Unlocked title</title>") < page.find("<form");
        failures += form && said && opens && clear ? 0 : 1;
        rows.push_back({words.name, form, said, opens && clear, form ? "" : differs});
    }

    // A look-alike: the own-words page with its title edited into markup that runs. Its data still opens with the
    // password, but its form is not the program's, so the check must not type the password into it.
    std::string lookAlike = LockedPageOf(WordSets()[1], keyring);
    const std::string title = "<title>Members&#x27; corner</title>";
    const std::size_t at = lookAlike.find(title);
    if (at == std::string::npos)
        throw std::runtime_error("the own-words page has no title " + title);
    lookAlike.replace(at, title.size(), "<title>Members</title><script>window.vlInjected=9</script>");
    const std::filesystem::path lookAlikePath = root / "look-alike.html";
    WriteBytes(lookAlikePath, lookAlike);
    pairs.push_back({original.string(), lookAlikePath.string()});

    vantrell::TLockedPages locked(kPassword);
    vantrell::TCheckOptions options;
    options.password = kPassword;
    options.unlock = vantrell::OpenLockedPage;
    options.vouch = vantrell::VouchFor(locked, "wrong password", "not a locked page of this program");
    const std::vector<vantrell::TPageCheck> checks = vantrell::CheckPages(browser, pairs, options);
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const bool lookAlikeRow = i + 1 == checks.size();
        const bool right = lookAlikeRow ? checks[i].verdict == vantrell::TPageVerdict::Differs &&
                                              checks[i].failure == "not a locked page of this program"
                                        : checks[i].verdict == vantrell::TPageVerdict::Same;
        failures += right ? 0 : 1;
        if (lookAlikeRow) {
            std::printf("%-22s %-5s %-6s %-6s %-7s %s\n", "look-alike", "", "", "", Mark(right),
                        right ? "refused" : vantrell::DescribeCheck(checks[i]).c_str());
            continue;
        }
        const TRow& row = rows[i];
        const std::string why = right ? row.differs : row.differs + " " + vantrell::DescribeCheck(checks[i]);
        std::printf("%-22s %-5s %-6s %-6s %-7s %s\n", row.name.c_str(), Mark(row.form), Mark(row.said),
                    Mark(row.opens), Mark(right), why.c_str());
    }
}

} // namespace

int main() { return vantrell::test::RunStage("locked words stage", "vantrell-words-stage", ShowWords); }
