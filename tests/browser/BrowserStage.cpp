// SPDX-License-Identifier: MIT
// Loads each fixture page, its classic page, its modern page and its modern page with the head's preview elements
// in the clear (--clear-head) in headless Chromium and compares what a reader sees: the body's rendered text, the
// title, the rendering mode, the character set and the pixels. Prints a table; fails when a layout misses what it
// promises: classic keeps text and character set (but where the companion warns it will not), modern (either way)
// keeps all five, the bytes and the document, each page made with the --charset the fixture names (by the
// companion VANTRELL_STAGE_CLI names, when set); and a modern page keeps its autofocus field's focus, a frame's
// page and (over http) its icon.
// Exits 77 (skipped) only when no headless browser starts at all.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "EngineBrowsers.h"
#include "FixturePages.h"
#include "HeadlessBrowser.h"
#include "LineList.h"
#include "PageFile.h"
#include "PageLook.h"
#include "PageStream.h"
#include "ScriptPages.h"
#include "StageRun.h"
#include "StageWriter.h"

namespace {

using vantrell::TPageLayout;
using vantrell::test::AskedOfServer;
using vantrell::THeadlessBrowser;
using vantrell::test::Fixture;
using vantrell::test::Fixtures;
using vantrell::test::Mark;
using vantrell::test::WriteBytes;

// The modern page with what link previews read copied into the clear ahead of its script.
std::string MakeClearHeadPage(const Fixture& fixture, const std::string& name)
{
    vantrell::TViewSource source(fixture.bytes);
    return vantrell::MakePageString(source, name,
                                    {.layout = TPageLayout::Modern, .fallback = fixture.charset,
                                     .blockSize = vantrell::DefaultStreamBlock, .watch = {}, .clearHead = true});
}

// What a modern page does beyond its look, against its original: the focus an autofocus field takes, a frame
// that holds a modern page, and over http (where the server hears each request) the icon fetched.
void ModernBehaviour(THeadlessBrowser& browser, const std::filesystem::path& root, int& failures,
                     vantrell::test::TSummary& summary)
{
    const std::filesystem::path originals = root / "behaviour";
    const std::filesystem::path modern = root / "behaviour-modern";
    std::filesystem::create_directories(originals);
    std::filesystem::create_directories(modern);
    // A 1x1 PNG.
    const std::string png(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
        "\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00"
        "\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
        69);
    const std::vector<std::pair<std::string, std::string>> pages = {
        {"focus.html", "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>焦点</title></head>\n<body>\n"
                       "<p>搜索</p>\n<input id=\"query\" autofocus>\n</body></html>\n"},
        {"frame-top.html", "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>框架页</title></head>\n<body>\n"
                           "<p>上面是框架外的文字</p>\n<iframe src=\"frame-inner.html\" width=\"500\" height=\"240\">"
                           "</iframe>\n</body></html>\n"},
        {"frame-inner.html", "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>内页</title></head>\n"
                             "<body style=\"background:#cde\">\n<h2>框架里的页面</h2>\n<p>inner page text</p>\n</body></html>\n"},
        {"icon.html", "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>图标</title>\n"
                      "<link rel=\"icon\" href=\"icon.png\" type=\"image/png\">\n</head>\n"
                      "<body><p>a page with its own icon</p></body></html>\n"}};
    for (const auto& [name, bytes] : pages) {
        WriteBytes(originals / name, bytes);
        WriteBytes(modern / name,
                   !vantrell::test::StageCli().empty()
                       ? vantrell::test::CliPage({name, bytes}, {.layout = TPageLayout::Modern,
                                                                 .charset = vantrell::TDoubleByteSet::Gbk,
                                                                 .clearHead = false,
                                                                 .password = {}})
                       : vantrell::MakePageBytes(bytes, TPageLayout::Modern, (originals / name).string(),
                                                 vantrell::TDoubleByteSet::Gbk));
    }
    WriteBytes(originals / "icon.png", png);
    WriteBytes(modern / "icon.png", png);
    const auto url = [](const std::filesystem::path& path) { return vantrell::FileUrl(path.string()); };
    // `listed`: why the column may differ, known and said, so not counted.
    const auto row = [&](const char* column, bool measured, bool same, const char* note, const char* listed = "") {
        const bool known = !same && *listed != '\0';
        if (measured) {
            summary.Add("modern", column, same);
            if (known)
                summary.Note("modern", column, listed);
            failures += same || known ? 0 : 1;
        }
        std::printf("%-24s %-8s %-5s %s%s\n", column, "modern", measured ? Mark(same) : "-",
                    !measured ? note : same ? "" : known ? "   (listed: " : "   << short of its promise",
                    measured && known ? (std::string(listed) + ")").c_str() : "");
    };

    browser.Load(url(originals / "focus.html"));
    const std::string wantFocus = vantrell::test::Focused(browser);
    browser.Load(url(modern / "focus.html"));
    const std::string gotFocus = vantrell::test::Focused(browser);
    row("focus", true, gotFocus == wantFocus, "");
    if (std::getenv("VANTRELL_STAGE_VERBOSE") != nullptr)
        std::printf("  original's focus: %s\n  page's focus:     %s\n", wantFocus.c_str(), gotFocus.c_str());

    browser.Load(url(originals / "frame-top.html"));
    const vantrell::TPixels want = vantrell::test::SettledShot(browser, nullptr);
    browser.Load(url(modern / "frame-top.html"));
    row("frames", true, vantrell::SamePixels(want, vantrell::test::SettledShot(browser, &want)), "");

    const bool served = AskedOfServer(browser).has_value();
    bool original = false;
    bool written = false;
    if (served) {
        browser.Load(url(originals / "icon.html"));
        original = vantrell::test::AskedFor(browser, "/behaviour/icon.png");
        browser.Load(url(modern / "icon.html"));
        written = vantrell::test::AskedFor(browser, "/behaviour-modern/icon.png");
    }
    row("icons", served && original, written,
        !served ? "(not measured from file://)" : "(not measured: the engine fetches no icon for the original)");
}

// Each fixture page beside its classic, modern and clear-head modern pages, a row of the table each.
void ShowPages(THeadlessBrowser& browser, const std::filesystem::path& root, int& failures)
{
    const std::string engine = vantrell::test::StageEngine();
    const std::string scheme = vantrell::test::StageScheme();
    const std::string cli = vantrell::test::StageCli();
    vantrell::test::TSummary summary;
    std::printf("%-24s %-8s %-5s %-5s %-5s %-7s %-6s %-6s %-5s  %s\n", "page", "layout", "text", "title", "mode",
                "charset", "pixels", "bytes", "DOM", "original mode/charset -> page's");
    for (const Fixture& fixture : vantrell::test::StageFixtures()) {
        const std::filesystem::path original = root / (fixture.name + ".html");
        WriteBytes(original, fixture.bytes);
        const vantrell::TPageLook want = vantrell::LookAt(browser, original.string(), true);
        const std::string wantShape = vantrell::test::DocumentShape(browser);
        for (const char* const row : {"classic", "modern", "clear"}) {
            const std::string_view rowName = row;
            const bool modern = rowName != "classic";
            const bool clear = rowName == "clear";
            const TPageLayout layout = modern ? TPageLayout::Modern : TPageLayout::Classic;
            if ((modern && fixture.classicOnly) || (!modern && vantrell::test::ShowsItsOwnDocument(fixture)))
                continue;
            const std::filesystem::path pagePath = root / (fixture.name + "." + row + ".html");
            std::string page;
            if (!cli.empty()) {
                try {
                    page = vantrell::test::CliPage(
                        {original.filename().string(), fixture.bytes},
                        {.layout = layout, .charset = fixture.charset, .clearHead = clear, .password = {}});
                } catch (const vantrell::test::TNotWritable& e) {
                    std::printf("%-24s %-8s not writable: %s\n", fixture.name.c_str(), row, e.what());
                    continue;
                }
            } else {
                page = clear ? MakeClearHeadPage(fixture, original.string())
                             : vantrell::MakePageBytes(fixture.bytes, layout, original.string(), fixture.charset);
            }
            WriteBytes(pagePath, page);
            const std::string back = vantrell::RestorePageBytes(page, pagePath.string());
            const vantrell::TPageLook got = vantrell::LookAt(browser, pagePath.string(), true);
            const auto [text, title, mode, charset, pixels] = vantrell::test::SameLook(want, got);
            // The modern page leaves nothing of its own in the document; the classic one is not asked to.
            const std::string gotShape = vantrell::test::DocumentShape(browser);
            const bool dom = gotShape == wantShape;
            // Classic keeps the text form (cut at a NUL, CR LF line ends); modern keeps every byte.
            const bool bytes =
                back == (modern ? fixture.bytes : vantrell::SplitLines(fixture.bytes).TextForm());
            // A byte-order mark passes into the classic body and is shown as a character; a page that
            // declares no set and is not UTF-8 leaves the browser to guess the classic page's set. The
            // companion warns of both, and only the modern layout keeps them as they are.
            const vantrell::TPageCharset set =
                vantrell::FindPageCharset(fixture.bytes, vantrell::TDoubleByteSet::None);
            const bool undeclared = set.source == vantrell::TCharsetSource::Guess && set.label != "utf-8";
            // Firefox and WebKit, and Chromium over http, read a classic page whose set is declared only inside it
            // (a <meta>, a byte-order mark) in their default set, where Chromium's detector finds the declared one
            // in a file; the companion warns of both.
            const bool declaredInside =
                (engine != "chromium" || scheme == "http") && set.source != vantrell::TCharsetSource::Guess;
            const bool knownLimit =
                !modern && bytes &&
                ((fixture.bytes.starts_with("\xEF\xBB\xBF") && charset) || undeclared || declaredInside);
            // Where the engine itself guesses an undeclared original's set otherwise, the original is no measure;
            // the row says so and is not counted.
            const std::string guessed = vantrell::test::EngineGuessedOriginal(fixture.bytes, fixture.charset, want);
            const bool unmeasured = modern && bytes && !guessed.empty();
            const bool kept = modern ? unmeasured || (text && title && mode && charset && pixels && bytes && dom)
                                     : knownLimit || (text && charset && bytes);
            failures += kept ? 0 : 1;
            if (modern && !unmeasured)
                for (const auto& [column, same] : {std::pair{"text", text}, {"title", title}, {"mode", mode},
                                                   {"charset", charset}, {"pixels", pixels}, {"DOM", dom}})
                    summary.Add(row, column, same);
            const std::string why = !kept ? "   << short of its promise"
                                    : knownLimit && !(text && charset) ? "   (known limit, warned of)"
                                    : unmeasured && !(text && title && mode && charset && pixels)
                                        ? "   (not measured: the engine guesses the original as " + guessed + ")"
                                        : "";
            std::printf("%-24s %-8s %-5s %-5s %-5s %-7s %-6s %-6s %-5s  %s/%s -> %s/%s%s\n", fixture.name.c_str(),
                        row, Mark(text), Mark(title), Mark(mode), Mark(charset),
                        Mark(pixels), Mark(bytes), Mark(dom), want.mode.c_str(), want.charset.c_str(),
                        got.mode.c_str(), got.charset.c_str(), why.c_str());
            if (!text && std::getenv("VANTRELL_STAGE_VERBOSE") != nullptr)
                std::printf("  original: %s\n  page:     %s\n", want.text.c_str(), got.text.c_str());
            if (modern && !dom && std::getenv("VANTRELL_STAGE_VERBOSE") != nullptr)
                std::printf("  original's document: %s\n  page's document:     %s\n", wantShape.c_str(),
                            gotShape.c_str());
        }
    }
    ModernBehaviour(browser, root, failures, summary);
    summary.Print();
}

} // namespace

int main() { return vantrell::test::RunStage("browser stage", "vantrell-stage", ShowPages); }
