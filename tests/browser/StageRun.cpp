// SPDX-License-Identifier: MIT
#include "StageRun.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "EngineBrowsers.h"

namespace vantrell::test {

namespace {

// Runs one browser stage from start to exit code, and holds the helpers its callback measures
// pages with. RunStage makes a temporary folder, starts the engine, hands both to the callback
// with a failure counter, then clears up and turns the counter into the exit code. The helpers
// read state from the live browser, some polling because the state arrives late. TSummary gathers
// the resulting verdicts by layout and column until Print writes them out.
constexpr int kSkipped = 77;

} // namespace

int RunStage(std::string_view name, std::string_view folderPrefix,
             const std::function<void(THeadlessBrowser& browser, const std::filesystem::path& root, int& failures)>&
                 pages)
{
    const std::string engine = StageEngine();
    // With SIGPIPE ignored, writing to a closed pipe or socket returns an error instead of killing
    // the process before its cleanup.
    const std::string scheme = StageScheme();
    const std::string stage = std::string(name) + " (" + engine + ", " + scheme + ")";
    ::signal(SIGPIPE, SIG_IGN);
    std::string folder = (std::filesystem::temp_directory_path() / (std::string(folderPrefix) + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so the buffer must be writable and is the real path
    // only after this call.
    if (::mkdtemp(folder.data()) == nullptr)
        return 1;
    const std::filesystem::path root = folder;
    std::string whyNot;
    std::unique_ptr<THeadlessBrowser> browser = StartEngine(engine, whyNot, scheme == "http");
    if (!browser) {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        std::printf("%s skipped: %s\n", stage.c_str(), whyNot.c_str());
        return kSkipped;
    }
    if (scheme == "http")
        browser = OverHttp(std::move(browser), root);
    // Passed by reference, so failures counted before an exception are kept and the exception adds
    // one more.
    int failures = 0;
    try {
        pages(*browser, root, failures);
    } catch (const std::exception& e) {
        std::printf("%s failed: %s\n", stage.c_str(), e.what());
        failures += 1;
    }
    // The browser must go before the folder, since over http it was given root to work with.
    browser.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    std::printf("%s: %d page(s) short of their layout's promise\n", stage.c_str(), failures);
    // The count is not returned itself: an exit status keeps only its low 8 bits, so 256 failures
    // would read as success.
    return failures == 0 ? 0 : 1;
}

// Callers unpack the array by position, so the order text, title, mode, charset, pixels must stay.
std::array<bool, 5> SameLook(const TPageLook& original, const TPageLook& page)
{
    const TLookDifference differs = CompareLooks(original, page);
    return {!differs.text, !differs.title, !differs.mode, !differs.charset, !differs.pixels};
}

// Returns the engine's own charset name when it differs from our guess, otherwise an empty string.
// With the label "gbk", a reported "GBK" is lowercased and gives empty, while "windows-1252" is
// returned.
std::string EngineGuessedOriginal(std::string_view bytes, TDoubleByteSet fallback, const TPageLook& original)
{
    const TPageCharset found = FindPageCharset(bytes, fallback);
    if (found.source != TCharsetSource::Guess)
        return {};
    // Every set a browser guesses shows ASCII alike.
    if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return {};
    std::string shown = original.charset;
    for (char& c : shown)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return shown == found.label ? std::string() : original.charset;
}

// Flattens the document into one string to compare for equality. Global names are sorted so their
// order cannot matter, and all-digit keys, which window uses for its frames, are dropped.
std::string DocumentShape(THeadlessBrowser& browser)
{
    return browser.Evaluate(
        "(function(){var d=document,o=[];"
        "for(var n=d.firstChild;n;n=n.nextSibling)o.push(n.nodeType+':'+n.nodeName+(n.nodeType==8?'<'+n.data+'>':''));"
        "o.push(d.documentElement?d.documentElement.outerHTML:'');o.push('scripts '+d.scripts.length);"
        "o.push('globals '+Object.keys(window).filter(function(k){return !/^[0-9]+$/.test(k)}).sort().join(','));"
        "return o.join('\\n')})()");
}

// Autofocus may act after loading, so the script prefixes "wait:" until the first autofocus field
// has the focus. After 40 retries 50 ms apart, about 2 seconds, the prefix is cut and whatever
// holds the focus is returned.
std::string Focused(THeadlessBrowser& browser)
{
    const std::string ask = "(function(){var e=document.activeElement,a=document.querySelector('[autofocus]');"
                            "return (a&&e!==a?'wait:':'')+(e?e.nodeName+'#'+e.id:'')})()";
    std::string focused = browser.Evaluate(ask);
    for (int i = 0; i < 40 && focused.starts_with("wait:"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        focused = browser.Evaluate(ask);
    }
    return focused.starts_with("wait:") ? focused.substr(5) : focused;
}

// Without `like` this is a single shot. Otherwise it retakes up to 100 times, 100 ms apart, and
// returns the last shot even if it never matched, so callers must compare it themselves.
TPixels SettledShot(THeadlessBrowser& browser, const TPixels* like)
{
    TPixels shot = browser.Screenshot();
    for (int i = 0; i < 100 && like != nullptr && !SamePixels(shot, *like); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shot = browser.Screenshot();
    }
    return shot;
}

// Polls for about 3 seconds, as a request may come after the load. A missing request list counts
// as empty, so false always costs the full wait.
bool AskedFor(THeadlessBrowser& browser, const std::string& path)
{
    for (int i = 0; i < 60; ++i) {
        for (const std::string& asked : AskedOfServer(browser).value_or(std::vector<std::string>{}))
            if (asked == path)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void TSummary::Add(const std::string& layout, const std::string& column, bool same)
{
    auto row = std::find_if(layouts_.begin(), layouts_.end(), [&](const auto& l) { return l.first == layout; });
    if (row == layouts_.end())
        row = layouts_.insert(layouts_.end(), {layout, {}});
    auto cell = std::find_if(row->second.begin(), row->second.end(), [&](const auto& c) { return c.first == column; });
    // A cell is the AND of its verdicts: true then false gives DIFF, and a later true cannot
    // restore it.
    if (cell == row->second.end())
        row->second.emplace_back(column, same);
    else
        cell->second = cell->second && same;
}

void TSummary::Note(const std::string& layout, const std::string& column, const std::string& why)
{
    const std::string note = layout + " " + column + " " + why;
    if (std::find(notes_.begin(), notes_.end(), note) == notes_.end())
        notes_.push_back(note);
}

void TSummary::Print() const
{
    // One file a stage: "cell <engine> <scheme> <layout> <column> <mark>", "note <engine> <scheme> <layout>
    // <column> <why>".
    std::string cells;
    const std::string where = StageEngine() + " " + StageScheme() + " ";
    for (const auto& [layout, columns] : layouts_) {
        std::string line = "summary (" + StageEngine() + ", " + StageScheme() + ") " + layout + ":";
        for (const auto& [column, same] : columns) {
            line += " " + column + " " + Mark(same);
            cells += "cell " + where + layout + " " + column + " " + Mark(same) + "\n";
        }
        std::printf("%s\n", line.c_str());
    }
    for (const std::string& note : notes_) {
        std::printf("  not equal, and why: %s\n", note.c_str());
        cells += "note " + where + note + "\n";
    }
    const char* folder = std::getenv("VANTRELL_SUMMARY_DIR");
    if (folder == nullptr || *folder == '\0')
        return;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // The process id in the name keeps stages that share the folder from overwriting each other.
    std::ofstream(std::filesystem::path(folder) / ("stage-" + std::to_string(::getpid()) + ".txt")) << cells;
}

const char* Mark(bool same) { return same ? "=" : "DIFF"; }

} // namespace vantrell::test
