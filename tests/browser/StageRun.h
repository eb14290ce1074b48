// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "HeadlessBrowser.h"
#include "PageCharset.h"
#include "PageLook.h"
#include "TempDir.h"

// What each browser stage does around its pages: the browser, a folder of its own, the closing count.
namespace vantrell::test {

// Starts the browser (SIGPIPE ignored, as the browser's pipe may close under a write) and makes a fresh folder
// `<folderPrefix>-XXXXXX` in the temporary folder, runs `pages` there, then removes the folder and prints
// "<name>: N page(s) short of their layout's promise". `pages` counts each page short of its promise in
// `failures`; what it throws is printed as "<name> failed: ..." and counts as one more. Gives the stage's exit
// status: 0, 1 when a page fell short or no folder could be made, 77 (skipped) when no browser starts.
int RunStage(std::string_view name, std::string_view folderPrefix,
             const std::function<void(THeadlessBrowser& browser, const std::filesystem::path& root, int& failures)>&
                 pages);

// What a reader sees of a page, each true where it shows like the original's, in the order of a stage's table:
// text, title, mode, charset, pixels.
std::array<bool, 5> SameLook(const TPageLook& original, const TPageLook& page);

// Where the engine shows an original that declares no character set in a set of its own guessing, other than the
// one the program took it for (`fallback` deciding a page that is not UTF-8): the original is then itself shown
// garbled or as the engine pleases, and is no measure of its page. Firefox and WebKit read an undeclared file in
// their default set where Chromium's detector finds the page's. Gives the engine's guess, else nothing (and
// nothing for a page all ASCII, which shows alike in any guessed set).
std::string EngineGuessedOriginal(std::string_view bytes, TDoubleByteSet fallback, const TPageLook& original);

// What the shown document holds, as its scripts see it: the document's own children (a DOCTYPE, comments before
// <html>), the whole markup, the number of scripts and the window's own globals.
std::string DocumentShape(THeadlessBrowser& browser);

// The focused element ("NAME#id") once the page's autofocus field, if any, has had its time: a browser gives it
// the focus when it next draws, which may come after the page has loaded.
std::string Focused(THeadlessBrowser& browser);

// A screenshot; with `like`, once it looks like it or after 10 s.
TPixels SettledShot(THeadlessBrowser& browser, const TPixels* like);

// Whether the loopback server (over http only) is asked for `path` within 3 s.
bool AskedFor(THeadlessBrowser& browser, const std::string& path);

// A stage's closing summary: per layout, each column equal in every measured row or not.
class TSummary {
public:
    void Add(const std::string& layout, const std::string& column, bool same);
    // Why a column is not equal where that is known and is no fault of the layout; listed beside the table.
    void Note(const std::string& layout, const std::string& column, const std::string& why);
    // "summary (<engine>, <scheme>) <layout>: text = title DIFF ..." a line per layout, in the order first added.
    // Where VANTRELL_SUMMARY_DIR names a folder, the same goes into a file there, for the table of every stage
    // that browser_summary prints once they have all run.
    void Print() const;

private:
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, bool>>>> layouts_;
    std::vector<std::string> notes_;
};

// A column of a stage's table: "=" where the page shows like its original.
const char* Mark(bool same);

} // namespace vantrell::test
