// SPDX-License-Identifier: MIT
// Loads each fixture page, its classic page, its modern page and its modern page with the head's preview elements
// in the clear (--clear-head) in headless Chromium and compares what a reader sees: the body's rendered text, the
// title, the rendering mode, the character set and the pixels. Prints a table; fails when a layout misses what it
// promises: classic keeps text and character set (but where the companion warns it will not), modern (either way)
// keeps all five, the bytes and the document, each page made with the --charset the fixture names (by the
// companion VANTRELL_STAGE_CLI names, when set).
// Exits 77 (skipped) only when no headless browser starts at all.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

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
            // Firefox and WebKit read a classic page whose set is declared only inside it (a <meta>, a byte-order
            // mark) in their default set, where Chromium's detector finds the declared one; the companion warns
            // of both.
            const bool declaredInside = engine != "chromium" && set.source != vantrell::TCharsetSource::Guess;
            const bool knownLimit =
                !modern && bytes &&
                ((fixture.bytes.starts_with("\xEF\xBB\xBF") && charset) || undeclared || declaredInside);
            // Where the engine itself guesses an undeclared original's set otherwise, or WebKit reads it from a
            // file as XML, the original is no measure; the row says so and is not counted.
            const std::string guessed = vantrell::test::EngineGuessedOriginal(fixture.bytes, fixture.charset, want);
            const bool asXml =
                engine == "webkit" && scheme == "file" && vantrell::test::WebKitReadsAsXml(fixture.bytes);
            const bool unmeasured = modern && bytes && (!guessed.empty() || asXml);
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
                                        ? (asXml ? "   (not measured: WebKit reads the file as XML)"
                                                 : "   (not measured: the engine guesses the original as " + guessed + ")")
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
    summary.Print();
}

} // namespace

int main() { return vantrell::test::RunStage("browser stage", "vantrell-stage", ShowPages); }
