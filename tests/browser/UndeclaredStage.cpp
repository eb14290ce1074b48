// SPDX-License-Identifier: MIT
// Pages that declare no character set, made from Debian's own documentation re-encoded into Big5, GBK, GB18030,
// Shift_JIS, EUC-JP, EUC-KR and windows-1252 (undeclared-pages.sh), each shown as the original read in its true
// set (the same bytes with that set declared) beside its modern and locked pages made as a run without --charset
// makes them: the set the detector is sure of, else the default (GBK), warned of either way. A page taken for its
// true set must show like the original: text, title, mode, charset and pixels. A page the detector was sure of
// and wrong is short of the promise; one it was not sure of is shown and counted, not held to it. Prints a row per
// page and a table per set (whole pages and one-line pages apart): pages, sure, right, default taken, modern and
// locked shown alike, and the undeclared original shown right by the engine's own guess. Exits 77 (skipped) only
// when no browser starts.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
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
#include "TempDir.h"

namespace {

using vantrell::THeadlessBrowser;
using vantrell::test::Mark;
using vantrell::test::WriteBytes;

const std::string kPassword = "undeclared stage password";

// The label each file name's set is declared by in its reference page.
const std::map<std::string, std::string, std::less<>> kTrueLabels = {
    {"BIG5", "big5"},         {"GBK", "gbk"},       {"GB18030", "gb18030"},        {"SHIFT_JIS", "shift_jis"},
    {"EUC-JP", "euc-jp"},     {"EUC-KR", "euc-kr"}, {"WINDOWS-1252", "windows-1252"},
};

std::string Lower(std::string text)
{
    for (char& c : text)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

// Browsers decode gbk as GB18030: the one decoder under two names.
bool SameSet(const std::string& a, const std::string& b)
{
    const auto name = [](const std::string& label) { return Lower(label) == "gb18030" ? "gbk" : Lower(label); };
    return name(a) == name(b);
}

struct TSetCount {
    int pages = 0;
    int sure = 0;
    int right = 0;
    int fallback = 0;
    int modern = 0; // shown like the original, of the pages taken for their true set
    int locked = 0;
    int engine = 0; // the undeclared original itself shown so by the engine's own guess
};

vantrell::TMakeStreamOptions RunOptions(vantrell::TPageLayout layout, vantrell::TLockKeyring* keyring)
{
    // As the companion makes them without --charset.
    return {.layout = layout,
            .fallback = vantrell::TDoubleByteSet::Gbk,
            .detectCharset = true,
            .blockSize = vantrell::DefaultStreamBlock,
            .charset = std::nullopt,
            .watch = {},
            .refuseScriptPage = true,
            .keyring = keyring};
}

bool AllSame(const std::array<bool, 5>& same, bool charset)
{
    return same[0] && same[1] && same[2] && charset && same[4];
}

void ShowUndeclaredPages(THeadlessBrowser& browser, const std::filesystem::path& root, int& failures)
{
    const std::filesystem::path corpus = root / "corpus";
    const std::string make = std::string("bash '") + VANTRELL_UNDECLARED_PAGES_SCRIPT + "' '" + corpus.string() +
                             "' " + (std::getenv("VANTRELL_UNDECLARED_PER_SET") ? std::getenv("VANTRELL_UNDECLARED_PER_SET") : "6");
    if (std::system(make.c_str()) != 0)
        throw std::runtime_error("the pages could not be made: " + make);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty())
        throw std::runtime_error("no undeclared page was made: are Debian's translated manual pages installed?");

    vantrell::TLockKeyring keyring(
        [](bool) { return std::optional<vantrell::crypto::TSecret>(vantrell::crypto::TSecret(kPassword)); }, 1000);
    vantrell::test::TSummary summary;
    std::map<std::string, TSetCount> counts;
    std::printf("%-44s %-12s %-20s %-5s %-6s %-6s %-6s  %s\n", "page", "true set", "taken for", "right", "modern",
                "locked", "engine", "text title mode charset pixels, modern / locked");
    for (const std::filesystem::path& file : files) {
        const std::string name = file.stem().string();
        const std::string setName = name.substr(0, name.find("--"));
        const auto trueLabel = kTrueLabels.find(setName);
        if (trueLabel == kTrueLabels.end())
            continue;
        const std::string bytes = vantrell::test::ReadBytes(file.string());
        // The original read in its true set: the same bytes with that set declared first thing in its head.
        std::string declared = bytes;
        const std::size_t head = declared.find("<head>");
        if (head == std::string::npos)
            continue;
        declared.insert(head + 6, "<meta charset=\"" + trueLabel->second + "\">");
        const std::filesystem::path reference = root / (name + ".html");
        WriteBytes(reference, declared);
        const std::filesystem::path undeclared = root / (name + ".undeclared.html");
        WriteBytes(undeclared, bytes);

        vantrell::TViewSource source(bytes);
        std::string modernPage;
        vantrell::TStringSink modernSink(modernPage);
        const vantrell::TPageCharset taken =
            vantrell::MakePageStream(source, modernSink, name, RunOptions(vantrell::TPageLayout::Modern, nullptr))
                .charset;
        std::string lockedPage =
            vantrell::MakePageString(source, name, RunOptions(vantrell::TPageLayout::Locked, &keyring));
        // A companion named to write the pages writes them as its run without --charset does; the set this build
        // takes still says which pages are held to showing like the original.
        if (!vantrell::test::StageCli().empty()) {
            const vantrell::test::TStageOriginal original = {name + ".html", bytes};
            modernPage = vantrell::test::CliPage(
                original, {.layout = vantrell::TPageLayout::Modern, .charset = std::nullopt, .clearHead = false,
                           .password = {}});
            lockedPage = vantrell::test::CliPage(
                original, {.layout = vantrell::TPageLayout::Locked, .charset = std::nullopt, .clearHead = false,
                           .password = kPassword});
        }
        const std::filesystem::path modernPath = root / (name + ".modern.html");
        const std::filesystem::path lockedPath = root / (name + ".locked.html");
        WriteBytes(modernPath, modernPage);
        WriteBytes(lockedPath, lockedPage);

        const bool sure = taken.guess == vantrell::TSetGuess::Detected;
        const bool right = SameSet(taken.label, trueLabel->second);
        // Whole pages and their one-line pages apart: the detector is measured on each.
        TSetCount& count = counts[setName + (name.find("--short-") != std::string::npos ? " (a line)" : "")];
        count.pages += 1;
        count.sure += sure ? 1 : 0;
        count.right += right ? 1 : 0;
        count.fallback += sure ? 0 : 1;

        const vantrell::TPageLook want = vantrell::LookAt(browser, reference.string(), true);
        const vantrell::TPageLook itself = vantrell::LookAt(browser, undeclared.string(), false);
        const bool engineRight = itself.text == want.text && SameSet(itself.charset, want.charset);
        count.engine += engineRight ? 1 : 0;
        const vantrell::TPageLook modern = vantrell::LookAt(browser, modernPath.string(), true);
        browser.Load(vantrell::FileUrl(lockedPath.string()));
        vantrell::OpenLockedPage(browser, kPassword);
        const vantrell::TPageLook locked = vantrell::LookAtShown(browser, true);
        const auto modernSame = vantrell::test::SameLook(want, modern);
        const auto lockedSame = vantrell::test::SameLook(want, locked);
        const bool modernCharset = SameSet(want.charset, modern.charset);
        const bool lockedCharset = SameSet(want.charset, locked.charset);
        const bool modernKept = AllSame(modernSame, modernCharset);
        const bool lockedKept = AllSame(lockedSame, lockedCharset);
        if (right) {
            count.modern += modernKept ? 1 : 0;
            count.locked += lockedKept ? 1 : 0;
            for (const auto& [layout, same, charset] :
                 {std::tuple{"modern", modernSame, modernCharset}, {"locked", lockedSame, lockedCharset}})
                for (const auto& [column, equal] : {std::pair{"text", same[0]}, {"title", same[1]}, {"mode", same[2]},
                                                    {"charset", charset}, {"pixels", same[4]}})
                    summary.Add(layout, column, equal);
        }
        // Taken for its true set, a page shows like the original; a detector sure and wrong breaks the promise.
        const bool kept = right ? modernKept && lockedKept : !sure && vantrell::HadToGuess(taken);
        failures += kept ? 0 : 1;
        const auto marks = [](const std::array<bool, 5>& same, bool charset) {
            return std::string(Mark(same[0])) + Mark(same[1]) + Mark(same[2]) + Mark(charset) + Mark(same[4]);
        };
        std::printf("%-44s %-12s %-20s %-5s %-6s %-6s %-6s  %s / %s%s\n", name.c_str(), trueLabel->second.c_str(),
                    (taken.label + (sure ? " (sure)" : " (default)")).c_str(), Mark(right), Mark(modernKept),
                    Mark(lockedKept), Mark(engineRight), marks(modernSame, modernCharset).c_str(),
                    marks(lockedSame, lockedCharset).c_str(),
                    !kept ? "   << short of its promise" : right ? "" : "   (not sure: the default, warned of)");
        if (right && !(modernKept && lockedKept) && std::getenv("VANTRELL_STAGE_VERBOSE") != nullptr)
            std::printf("  original: %s\n  modern:   %s\n  locked:   %s\n", want.text.c_str(), modern.text.c_str(),
                        locked.text.c_str());
    }
    // "engine": the undeclared original read right by the engine's own guess, without the program.
    std::printf("\n%-23s %5s %5s %5s %8s %7s %7s %7s\n", "set", "pages", "sure", "right", "default", "modern",
                "locked", "engine");
    for (const auto& [set, count] : counts)
        std::printf("%-23s %5d %5d %5d %8d %4d/%-2d %4d/%-2d %4d/%-2d\n", set.c_str(), count.pages, count.sure,
                    count.right, count.fallback, count.modern, count.right, count.locked, count.right, count.engine,
                    count.pages);
    summary.Print();
}

} // namespace

int main()
{
    return vantrell::test::RunStage("undeclared browser stage", "vantrell-undeclared-stage", ShowUndeclaredPages);
}
