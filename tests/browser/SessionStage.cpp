// SPDX-License-Identifier: MIT
// A visit to several locked pages of one run: the first opened with its password and 记住 ticked, the next ones
// must open by themselves with the remembered key, and each must then be its original whole (text, title, mode,
// character set, document, the focus its autofocus field takes). A next page that shows its form again is opened
// with the password and counts as short, but in Chromium between file:// pages, whose sessionStorage reaches the
// next page only some of the time (as the help says: not promised there). Prints a table; exits 77 (skipped) only
// when no browser starts.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "EngineBrowsers.h"
#include "HeadlessBrowser.h"
#include "LockedForm.h"
#include "LockedPage.h"
#include "PageLook.h"
#include "PageStream.h"
#include "StageRun.h"
#include "StageWriter.h"

namespace {

using vantrell::THeadlessBrowser;
using vantrell::test::AskedFor;
using vantrell::test::AskedOfServer;
using vantrell::test::Focused;
using vantrell::test::Mark;
using vantrell::test::SettledShot;
using vantrell::test::WriteBytes;

const std::string kPassword = "session \u5BC6\u7801";

struct TVisitPage {
    std::string name;
    std::string bytes;
};

// The keys of a run whose password is kPassword.
vantrell::TLockKeyring PasswordKeyring()
{
    return vantrell::TLockKeyring(
        [](bool) { return std::optional<vantrell::crypto::TSecret>(vantrell::crypto::TSecret(kPassword)); });
}

// `bytes`, named `name`, as the companion locks it with the keys of `keyring`.
std::string LockedPageOf(const std::string& bytes, const std::string& name, vantrell::TLockKeyring& keyring)
{
    vantrell::TViewSource source(bytes);
    return vantrell::MakePageString(source, name,
                                    {.layout = vantrell::TPageLayout::Locked,
                                     .fallback = vantrell::TDoubleByteSet::Gbk,
                                     .blockSize = vantrell::DefaultStreamBlock,
                                     .charset = std::nullopt,
                                     .watch = {},
                                     .refuseScriptPage = true,
                                     .keyring = &keyring});
}

// The locked pages of one run, in the originals' order: this build's, or those of the companion named to write
// the stage's pages, in one encrypt run.
std::vector<std::string> LockedRun(const std::vector<vantrell::test::TStageOriginal>& originals,
                                   vantrell::TLockKeyring& keyring)
{
    if (!vantrell::test::StageCli().empty())
        return vantrell::test::CliPages(originals, {.layout = vantrell::TPageLayout::Locked,
                                                    .charset = vantrell::TDoubleByteSet::Gbk,
                                                    .clearHead = false,
                                                    .password = kPassword});
    std::vector<std::string> pages;
    for (const vantrell::test::TStageOriginal& original : originals)
        pages.push_back(LockedPageOf(original.bytes, original.name, keyring));
    return pages;
}

// Each with a DOCTYPE, a head and a title the unlock must keep, and the last with a field that asks for the focus.
std::vector<TVisitPage> VisitPages()
{
    return {
        {"visit-first", "<!DOCTYPE html>\n<html lang=\"zh\">\n<head>\n<meta charset=\"utf-8\">\n<title>第一页</title>\n"
                        "</head>\n<body>\n<h1>第一页</h1>\n<p><a href=\"visit-second.locked.html\">下一页</a></p>\n"
                        "</body>\n</html>\n"},
        {"visit-second", "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>第二页 search</title>\n"
                         "<script>var seen=document.readyState;</script>\n</head>\n<body>\n<p id=\"state\"></p>\n"
                         "<form><input id=\"query\" autofocus></form>\n<table><tr><td>standards</td></tr></table>\n"
                         "<script>document.getElementById('state').textContent='read while '+seen+', '+"
                         "document.getElementsByTagName('head').length+' head';</script>\n</body>\n</html>\n"},
        // Over http its lock page still loads when the remembered key has opened it (its end comes late).
        {"visit-slow", "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>慢的页面</title>\n</head>\n"
                       "<body>\n<p>read over a slow line</p>\n</body>\n</html>\n"},
        {"visit-quirks", "<html><head><meta charset=\"utf-8\"><title>第三页 quirks</title></head><body><p>没有 DOCTYPE 的页面</p>"
                         "<table><tr><td>quirks</td></tr></table></body></html>\n"},
    };
}

// Waits until a locked page either shows its original (true) or still shows its form once the browser has done
// all it would by itself (false).
bool OpensByItself(THeadlessBrowser& browser)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (browser.Evaluate("document.getElementById('vl-form')?'form':document.readyState") == "complete")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void Visit(THeadlessBrowser& browser, const std::filesystem::path& root, int& failures,
           vantrell::test::TSummary& summary)
{
    const bool promised =
        !(vantrell::test::StageEngine() == "chromium" && vantrell::test::StageScheme() == "file");
    vantrell::TLockKeyring keyring = PasswordKeyring();
    std::printf("%-14s %-10s %-5s %-5s %-5s %-7s %-5s %-6s\n", "page", "opened", "text", "title", "mode", "charset",
                "DOM", "focus");
    bool first = true;
    const std::vector<TVisitPage> visits = VisitPages();
    std::vector<vantrell::test::TStageOriginal> run;
    for (const TVisitPage& visit : visits)
        run.push_back({(root / (visit.name + ".html")).string(), visit.bytes});
    const std::vector<std::string> pages = LockedRun(run, keyring);
    for (std::size_t at = 0; at < visits.size(); ++at) {
        const TVisitPage& visit = visits[at];
        const std::filesystem::path original = root / (visit.name + ".html");
        WriteBytes(original, visit.bytes);
        const vantrell::TPageLook want = vantrell::LookAt(browser, original.string(), false);
        const std::string wantShape = vantrell::test::DocumentShape(browser);
        const std::string wantFocus = Focused(browser);

        const std::string& page = pages[at];
        const std::filesystem::path pagePath = root / (visit.name + ".locked.html");
        WriteBytes(pagePath, page);
        browser.Load(vantrell::FileUrl(pagePath.string()));
        std::string opened;
        if (std::getenv("VANTRELL_STAGE_VERBOSE") != nullptr)
            std::printf("  %s: stored %s, at %s\n", visit.name.c_str(),
                        browser.Evaluate("String(sessionStorage.length)").c_str(),
                        browser.Evaluate("location.href").c_str());
        if (first) {
            browser.Evaluate("(function(){var r=document.getElementById('vl-remember');r.checked=true;"
                             "return 'ticked'})()");
            vantrell::OpenLockedPage(browser, kPassword);
            opened = "password";
            // Chromium stores a page's sessionStorage from its own process a moment later; a reader takes longer
            // than that to follow a link, a test does not.
            std::this_thread::sleep_for(std::chrono::seconds(1));
        } else if (OpensByItself(browser)) {
            opened = "remembered";
        } else {
            vantrell::OpenLockedPage(browser, kPassword);
            opened = "asked";
        }
        const vantrell::TPageLook got = vantrell::LookAtShown(browser, false);
        const auto [text, title, mode, charset, pixels] = vantrell::test::SameLook(want, got);
        const bool dom = vantrell::test::DocumentShape(browser) == wantShape;
        const bool focus = Focused(browser) == wantFocus;
        const bool asPromised = first || opened == "remembered" || !promised;
        const bool kept = asPromised && text && title && mode && charset && dom && focus;
        failures += kept ? 0 : 1;
        for (const auto& [column, same] : {std::pair{"text", text}, {"title", title}, {"mode", mode},
                                           {"charset", charset}, {"DOM", dom}, {"focus", focus}})
            summary.Add("locked", column, same);
        if (!first && promised)
            summary.Add("locked", "remembered", opened == "remembered");
        std::printf("%-14s %-10s %-5s %-5s %-5s %-7s %-5s %-6s%s\n", visit.name.c_str(), opened.c_str(),
                    Mark(text), Mark(title), Mark(mode), Mark(charset), Mark(dom), Mark(focus),
                    !kept ? "   << short of its promise"
                    : opened == "asked" ? "   (asked again: not promised in Chromium between file:// pages)"
                                        : "");
        first = false;
    }
}

// What a frame shows, where the top page may look into it (http, one origin): "form" or "open".
std::string FrameState(THeadlessBrowser& browser)
{
    return browser.Evaluate("(function(){try{var d=frames[0].document;return d.getElementById('vl-form')?'form':"
                            "d.readyState=='complete'?'open':'wait'}catch(e){return 'closed to the top'}})()");
}

// A locked page holding a frame: the frame's page of the same run opens with the key the unlocked top page hands
// it, and one of another run still asks for its password.
void Frames(THeadlessBrowser& browser, const std::filesystem::path& root, int& failures,
            vantrell::test::TSummary& summary)
{
    const std::filesystem::path originals = root / "frames";
    const std::filesystem::path locked = root / "frames-locked";
    std::filesystem::create_directories(originals);
    std::filesystem::create_directories(locked);
    const auto top = [](const char* frame) {
        return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>框架页</title></head>\n<body>\n"
               "<p>上面是框架外的文字</p>\n<iframe src=\"" + std::string(frame) +
               "\" width=\"500\" height=\"240\"></iframe>\n</body></html>\n";
    };
    const std::string inner = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>内页</title></head>\n"
                              "<body style=\"background:#cde\">\n<h2>框架里的页面</h2>\n<p>inner page text</p>\n"
                              "<input id=\"field\" autofocus>\n</body></html>\n";
    const std::vector<std::pair<std::string, std::string>> pages = {
        {"top-run.html", top("inner.html")}, {"top-stranger.html", top("stranger.html")},
        {"inner.html", inner}, {"stranger.html", inner}};
    vantrell::TLockKeyring run = PasswordKeyring();
    vantrell::TLockKeyring other = PasswordKeyring();
    std::vector<vantrell::test::TStageOriginal> runPages;
    std::vector<vantrell::test::TStageOriginal> otherPages;
    for (const auto& [name, bytes] : pages) {
        WriteBytes(originals / name, bytes);
        (name == "stranger.html" ? otherPages : runPages).push_back({name, bytes});
    }
    for (const auto& [these, keyring] : {std::pair{&runPages, &run}, {&otherPages, &other}}) {
        const std::vector<std::string> lockedPages = LockedRun(*these, *keyring);
        for (std::size_t at = 0; at < these->size(); ++at)
            WriteBytes(locked / (*these)[at].name, lockedPages[at]);
    }
    std::printf("%-18s %-8s %-7s %s\n", "frame", "pixels", "frame", "");
    for (const bool ofRun : {true, false}) {
        const std::string name = ofRun ? "top-run.html" : "top-stranger.html";
        browser.Load(vantrell::FileUrl((originals / name).string()));
        const vantrell::TPixels want = SettledShot(browser, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const vantrell::TPixels wantAgain = browser.Screenshot();
        browser.Load(vantrell::FileUrl((locked / name).string()));
        vantrell::OpenLockedPage(browser, kPassword);
        // The frame of the run comes to look like the original's; the other keeps its form.
        const vantrell::TPixels got = SettledShot(browser, ofRun ? &want : nullptr);
        if (!ofRun)
            std::this_thread::sleep_for(std::chrono::seconds(2));
        const bool same = vantrell::SamePixels(want, ofRun ? got : browser.Screenshot()) &&
                          vantrell::SamePixels(want, wantAgain);
        const std::string state = FrameState(browser);
        const bool stateAsPromised = state == "closed to the top" || state == (ofRun ? "open" : "form");
        const bool kept = (ofRun ? same : !same) && stateAsPromised;
        failures += kept ? 0 : 1;
        summary.Add("locked", "frames", kept);
        std::printf("%-18s %-8s %-7s%s\n", ofRun ? "of the run" : "of another run", Mark(same), state.c_str(),
                    kept ? "" : "   << short of its promise");
    }
}

// The page's icon is fetched after the unlock, as for the original; seen only over http, where the server hears
// each request.
void Icons(THeadlessBrowser& browser, const std::filesystem::path& root, int& failures,
           vantrell::test::TSummary& summary)
{
    if (!AskedOfServer(browser)) {
        std::printf("icon               not measured from file://\n");
        return;
    }
    // A 1x1 PNG.
    const std::string png(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
        "\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00"
        "\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
        69);
    const std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>图标</title>\n"
                             "<link rel=\"icon\" href=\"icon.png\" type=\"image/png\">\n</head>\n"
                             "<body><p>a page with its own icon</p></body></html>\n";
    vantrell::TLockKeyring run = PasswordKeyring();
    for (const char* folder : {"icon", "icon-locked"}) {
        std::filesystem::create_directories(root / folder);
        WriteBytes(root / folder / "icon.png", png);
        WriteBytes(root / folder / "page.html",
                   std::string(folder) == "icon" ? page : LockedRun({{"page.html", page}}, run)[0]);
    }
    browser.Load(vantrell::FileUrl((root / "icon" / "page.html").string()));
    const bool original = AskedFor(browser, "/icon/icon.png");
    browser.Load(vantrell::FileUrl((root / "icon-locked" / "page.html").string()));
    vantrell::OpenLockedPage(browser, kPassword);
    const bool unlocked = AskedFor(browser, "/icon-locked/icon.png");
    const bool kept = !original || unlocked;
    failures += kept ? 0 : 1;
    if (original)
        summary.Add("locked", "icons", unlocked);
    std::printf("icon               %-8s %s\n", Mark(original == unlocked),
                !original ? "(not measured: the engine fetches no icon for the original)"
                : kept    ? ""
                          : "   << short of its promise");
}

void VisitAndFrames(THeadlessBrowser& browser, const std::filesystem::path& root, int& failures)
{
    vantrell::test::TSummary summary;
    Visit(browser, root, failures, summary);
    Frames(browser, root, failures, summary);
    Icons(browser, root, failures, summary);
    summary.Print();
}

} // namespace

int main() { return vantrell::test::RunStage("session browser stage", "vantrell-session-stage", VisitAndFrames); }
