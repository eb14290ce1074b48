// SPDX-License-Identifier: MIT
// Whether the classic layout's warnings tell the truth, looked at in headless Chromium: a page warned of for a
// certain reason (a byte-order mark, a DOCTYPE) must show differently from its original as a classic page, and a
// page warned of nothing must show the same (text, title, mode, character set and pixels). A page warned only
// that the browser may guess its set another way is shown as it came out. Every reason must meet at least one
// page that shows differently, or the warning would be crying wolf. Exits 77 only when no browser starts.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FixturePages.h"
#include "HeadlessBrowser.h"
#include "PageFile.h"
#include "PageLook.h"
#include "ScriptPage.h"
#include "StageRun.h"

namespace {

using vantrell::test::Fixture;

// Pages that a site brings and the shared fixtures lack: short declared pages in the double-byte sets, the
// declaration in every form, and a DOCTYPE whose loss moves what a reader sees.
std::vector<Fixture> MorePages()
{
    return {
        {"gbk-meta-short", "<meta charset=\"gbk\"><title>\xC4\xE3\xBA\xC3</title><p>\xC4\xE3\xBA\xC3</p>\n"},
        {"big5-http-equiv",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">"
         "<title>\xA5\\\\</title></head><body><p>\xA5\\\xB3\\ \xA7\\</p></body></html>\n"},
        {"utf8-meta-late", "<html><head><title>t</title><style>p{color:#a00}</style>\n<meta charset=\"utf-8\">"
                           "</head><body><p>\xE4\xBD\xA0\xE5\xA5\xBD</p></body></html>\n"},
        // A DOCTYPE that leaves the original in quirks mode: its loss shows nothing.
        {"doctype-quirky-401", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html><head>"
                               "<title>Old</title></head><body><p>quirky</p><table><tr><td><img width=20 height=20>"
                               "</td></tr></table></body></html>\n"},
        // With its system identifier, the same DOCTYPE is almost standards mode, which an image in a cell shows.
        {"doctype-almost-401",
         "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
         "\"http://www.w3.org/TR/html4/loose.dtd\">\n<html><head><title>Almost</title></head><body><table "
         "style=\"background:#06c\"><tr><td><img width=20 height=20></td></tr></table></body></html>\n"},
        {"doctype-table-height",
         "<!DOCTYPE html>\n<html><head><title>Table</title><style>table{height:100%;background:#06c}</style>"
         "</head><body><table><tr><td>cell</td></tr></table></body></html>\n"},
        // The same behind a comment that a browser ends at "--!>": the DOCTYPE sets the mode all the same.
        {"doctype-after-bang-comment",
         "<!-- made by hand --!>\n<!DOCTYPE html>\n<html><head><title>Table</title><style>table{height:100%;"
         "background:#06c}</style></head><body><table><tr><td>cell</td></tr></table></body></html>\n"},
    };
}

void CheckWarnings(vantrell::THeadlessBrowser& browser, const std::filesystem::path& root, int& failures)
{
    std::vector<Fixture> pages = vantrell::test::Fixtures();
    for (Fixture& more : MorePages())
        pages.push_back(std::move(more));
    std::map<std::string, bool> reasonShown; // reason -> some page of it shows differently
    std::printf("%-24s %-9s %-5s %s\n", "page", "warned", "shows", "reasons");
    for (const Fixture& fixture : pages) {
        const std::filesystem::path original = root / (fixture.name + ".html");
        const std::filesystem::path classic = root / (fixture.name + ".classic.html");
        vantrell::test::WriteBytes(original, fixture.bytes);
        vantrell::test::WriteBytes(
            classic, vantrell::MakePageBytes(fixture.bytes, vantrell::TPageLayout::Classic, original.string(),
                                             fixture.charset));
        const auto [text, title, mode, charset, pixels] = vantrell::test::SameLook(
            vantrell::LookAt(browser, original.string(), true), vantrell::LookAt(browser, classic.string(), true));
        const bool same = text && title && mode && charset && pixels;
        const std::vector<std::string> limits = vantrell::ClassicLayoutLimits(fixture.bytes);
        bool certain = false;
        std::string reasons;
        for (const std::string& limit : limits) {
            certain = certain || limit != vantrell::GuessedSetLimit;
            reasonShown[limit] = reasonShown[limit] || !same;
            reasons += (reasons.empty() ? "" : "; ") + limit;
        }
        const bool truthful = limits.empty() ? same : !certain || !same;
        failures += truthful ? 0 : 1;
        std::printf("%-24s %-9s %-5s %s%s\n", fixture.name.c_str(),
                    limits.empty() ? "no" : certain ? "will" : "may", same ? "same" : "DIFF", reasons.c_str(),
                    truthful ? "" : limits.empty() ? "   << shows differently, warned of nothing"
                                                   : "   << warned, shows the same");
    }
    for (const std::string_view reason :
         {vantrell::ByteOrderMarkLimit, vantrell::DoctypeLimit, vantrell::GuessedSetLimit})
        if (!reasonShown[std::string(reason)]) {
            std::printf("no page shows differently for: %.*s\n", static_cast<int>(reason.size()), reason.data());
            ++failures;
        }
}

} // namespace

int main() { return vantrell::test::RunStage("warning stage", "vantrell-warnings", CheckWarnings); }
