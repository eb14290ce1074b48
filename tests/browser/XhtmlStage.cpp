// SPDX-License-Identifier: MIT
// Pages a browser may read as XML, shown each way it may be read: from file:// named .xhtml (XML) and named .html
// (HTML, but WebKit, which takes a file's type from its bytes, may read one that looks like XHTML as XML), and over
// http sent as application/xhtml+xml and as text/html whatever the name. Each fixture's modern and locked pages
// must show like the original read the same way (text, title, mode, charset, pixels) and hold the same document
// (DocumentShape), the locked one in the built-in words and in the site's own with the previews in the clear
// (whose form must show those words before it opens); the classic page of one named .xhtml, read as XML, must not show (its warning says so). Prints a
// table and a summary; exits 77 (skipped) only when no browser starts.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "EngineBrowsers.h"
#include "HeadlessBrowser.h"
#include "LockedForm.h"
#include "LockedPage.h"
#include "PageLook.h"
#include "PageStream.h"
#include "ScriptPage.h"
#include "StageRun.h"
#include "StageWriter.h"
#include "TempDir.h"

namespace {

using vantrell::THeadlessBrowser;
using vantrell::TPageLayout;
using vantrell::test::Mark;
using vantrell::test::WriteBytes;

const std::string kPassword = "xhtml stage \u5BC6\u7801";

// A form in words of the site's own, with what XML and HTML take only as references, and the previews' elements
// in the clear before it.
vantrell::TLockedTexts SiteWords()
{
    vantrell::TLockedTexts words = vantrell::BuiltInLockedTexts(vantrell::TFormLanguage::English);
    words.title = "Site's <locked> & \"own\" \u00E9 \U0001F512";
    words.button = "Open ]]> & go";
    return words;
}

struct TXhtmlFixture {
    std::string name;
    std::string bytes;
};

// What each page's scripts found, shown in its text: how often the first ran, the scripts in the document, whether
// the running one is the last so far, the type the document was read as, the order of a loaded script and the next
// one; then the document's events as they come.
const std::string kProbe =
    "<p id=\"o\"></p><script type=\"text/javascript\">//<![CDATA[\n"
    "var s = document.scripts, t = [];\n"
    "for (var i = 0; i < s.length; i++) t.push(s[i].src ? 'src' : 'inline');\n"
    "document.getElementById('o').textContent = 'runs ' + window.runs + ' scripts ' + t.join(',') + ' type ' +\n"
    "  document.contentType + ' current ' + (document.currentScript === s[s.length - 1] && s.length > 0) +\n"
    "  ' loaded ' + window.loadedFirst;\n"
    "//]]></script>";
// Counts the runs of the page's scripts, and adds to the probe's line what the document's events say.
const std::string kCounter =
    "<script type=\"text/javascript\">window.runs = (window.runs || 0) + 1;\n"
    "function said(what) { var o = document.getElementById('o'); if (o) o.appendChild(document.createTextNode(' ' + "
    "what)); }\n"
    "document.addEventListener('DOMContentLoaded', function () { said('ready'); });\n"
    "window.addEventListener('load', function () { said('loaded'); });</script>";
const std::string kXhtmlNs = "<html xmlns=\"http://www.w3.org/1999/xhtml\"";
const char* const kOrderScript = "xhtml-order.js";

std::vector<TXhtmlFixture> XhtmlFixtures()
{
    return {
        {"xhtml11-utf8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n" +
             kXhtmlNs + " xml:lang=\"zh\"><head><title>XHTML \xE9\xA1\xB5\xE9\x9D\xA2 &#x4E2D;</title>" + kCounter +
             "</head>\n<body><p>\xE4\xB8\xAD\xE6\x96\x87\xE6\xAE\xB5\xE8\x90\xBD &amp; text</p>" + kProbe +
             "</body></html>\n"},
        // Its set named only by the XML declaration and a <meta>, an entity of the XHTML DTD, an empty element.
        {"xhtml10-gb2312",
         "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n" +
             kXhtmlNs +
             "><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />"
             "<title>\xD6\xD0\xCE\xC4\xD2\xB3\xC3\xE6</title>" +
             kCounter + "</head><body><p>\xD6\xD0\xCE\xC4 &copy; 2027<br />\xD2\xB3\xC3\xE6</p>" + kProbe +
             "</body></html>\n"},
        // Nothing but the namespace tells it: no declaration, no DOCTYPE.
        {"namespace-only", kXhtmlNs + "><head><meta charset=\"utf-8\"/><title>Only a namespace</title>" + kCounter +
                               "</head><body><p>\xE5\x91\xBD\xE5\x90\x8D\xE7\xA9\xBA\xE9\x97\xB4 only</p>" + kProbe +
                               "</body></html>\n"},
        // A comment between the DOCTYPE and <html>, and a script loaded from a file that the next one relies on.
        {"loaded-script",
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n<!-- made by hand -->\n" +
             kXhtmlNs + "><head><title>Loaded script</title>" + kCounter + "<script type=\"text/javascript\" src=\"" +
             kOrderScript + "\"></script></head><body><p>Loaded before the next script.</p>" + kProbe +
             "</body></html>\n"},
    };
}

// A way a page reaches the browser: the end of its name and, over http, the type it is sent as.
struct TWay {
    std::string ending;
    std::string label;
    bool xmlByName; // named .xhtml: read as XML from a file and by a server that types by name
};

std::vector<TWay> Ways(const std::string& scheme)
{
    if (scheme == "http")
        return {{".xhtml", "xhtml-as-xhtml", true},
                {".html", "html-as-html", false},
                {"-as-xhtml.html", "html-as-xhtml", false},
                {"-as-html.xhtml", "xhtml-as-html", true}};
    return {{".xhtml", "file .xhtml", true}, {".html", "file .html", false}};
}

// The name of `fixture`'s page in `layout` (none: the original) reached `way`.
std::string PageName(const TXhtmlFixture& fixture, const TWay& way, std::string_view layout)
{
    const std::size_t dot = way.ending.rfind('.');
    const std::string stem = fixture.name + way.ending.substr(0, dot);
    return stem + (layout.empty() ? "" : "." + std::string(layout)) + way.ending.substr(dot);
}

// Loads `path` and waits until its document is complete. A page whose script writes the original as a new
// document once it has loaded may still be reading the original's loaded script when the load is reported; it is
// then waited for.
void LoadPage(THeadlessBrowser& browser, const std::string& path)
{
    try {
        browser.Load(vantrell::FileUrl(path));
        return;
    } catch (const std::runtime_error& e) {
        if (std::string_view(e.what()).find("page did not load") == std::string_view::npos)
            throw;
        for (int i = 0; i < 50; ++i) {
            if (browser.Evaluate("document.readyState") == "complete")
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        throw;
    }
}

// Waits a while for the page's scripts to have told the document's load (a locked page read as XML runs the
// original's scripts after its own load, one loaded from a file in its own time); a page that never does is left
// to the comparison.
void AwaitScripts(THeadlessBrowser& browser)
{
    for (int i = 0; i < 50; ++i) {
        if (browser.Evaluate("(function(){var o=document.getElementById('o');"
                             "return o&&/ loaded$/.test(o.textContent)?'yes':'no'})()") == "yes")
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void ShowXhtmlPages(THeadlessBrowser& browser, const std::filesystem::path& root, int& failures)
{
    const std::string scheme = vantrell::test::StageScheme();
    const std::string cli = vantrell::test::StageCli();
    vantrell::TLockKeyring keyring(
        [](bool) { return std::optional<vantrell::crypto::TSecret>(vantrell::crypto::TSecret(kPassword)); });
    vantrell::test::TSummary summary;
    WriteBytes((root / kOrderScript).string(), "window.loadedFirst = 'yes';\n");
    std::printf("%-16s %-15s %-8s %-5s %-5s %-5s %-7s %-6s %-5s  %s\n", "page", "way", "layout", "text", "title",
                "mode", "charset", "pixels", "DOM", "original type -> page's");
    for (const TXhtmlFixture& fixture : XhtmlFixtures()) {
        for (const TWay& way : Ways(scheme)) {
            const std::filesystem::path original = root / PageName(fixture, way, "");
            WriteBytes(original.string(), fixture.bytes);
            LoadPage(browser, original.string());
            AwaitScripts(browser);
            const vantrell::TPageLook want = vantrell::LookAtShown(browser, true);
            const std::string wantShape = vantrell::test::DocumentShape(browser);
            const std::string wantType = browser.Evaluate("document.contentType");
            // The locked page twice: in the built-in words, and in the site's own with the previews in the clear.
            const vantrell::TLockedTexts siteWords = SiteWords();
            for (const auto& [layout, words] : {std::pair{TPageLayout::Classic, false}, {TPageLayout::Modern, false},
                                                {TPageLayout::Locked, false}, {TPageLayout::Locked, true}}) {
                const std::string row = layout == TPageLayout::Classic  ? "classic"
                                        : layout == TPageLayout::Modern ? "modern"
                                                                        : "locked";
                const std::filesystem::path pagePath = root / PageName(fixture, way, words ? "locked-words" : row);
                // A companion named to write the pages writes the modern and locked ones; its classic warnings are
                // its own, and the site's words are given here in-process only.
                if (!cli.empty() && (layout == TPageLayout::Classic || words)) {
                    std::printf("%-16s %-15s %-8s (not measured: %s)\n", fixture.name.c_str(), way.label.c_str(),
                                words ? "locked-words" : row.c_str(),
                                words ? "the site's words are not given to a companion"
                                      : "the companion's warnings are not read");
                    continue;
                }
                vantrell::TViewSource source(fixture.bytes);
                std::string page;
                vantrell::TStringSink sink(page);
                vantrell::TMakeStreamOptions options{
                    .layout = layout, .fallback = vantrell::TDoubleByteSet::Gbk,
                    .blockSize = vantrell::DefaultStreamBlock, .charset = std::nullopt, .watch = {},
                    .refuseScriptPage = true, .keyring = &keyring};
                if (words) {
                    options.clearHead = true;
                    options.lockedTexts = &siteWords;
                }
                const vantrell::TMadePage made = vantrell::MakePageStream(source, sink, pagePath.string(), options);
                if (!cli.empty())
                    page = vantrell::test::CliPage({pagePath.filename().string(), fixture.bytes},
                                                   {.layout = layout, .charset = vantrell::TDoubleByteSet::Gbk,
                                                    .clearHead = false, .password = kPassword});
                WriteBytes(pagePath.string(), page);
                vantrell::TViewSource pageSource(page);
                const bool bytes =
                    layout == TPageLayout::Classic ||
                    vantrell::RestorePageString(pageSource, pagePath.string(), &keyring) == fixture.bytes;
                LoadPage(browser, pagePath.string());
                // The form stands in the site's words, read as XML too, where the previews' elements went again.
                const bool form = !words || (browser.Evaluate("document.title") == siteWords.title &&
                                             browser.Evaluate("document.getElementById('vl-open').textContent") ==
                                                 siteWords.button);
                if (layout == TPageLayout::Locked)
                    vantrell::OpenLockedPage(browser, kPassword);
                if (layout != TPageLayout::Classic)
                    AwaitScripts(browser);
                const vantrell::TPageLook got = vantrell::LookAtShown(browser, true);
                const std::string gotShape = vantrell::test::DocumentShape(browser);
                const std::string gotType = browser.Evaluate("document.contentType");
                const auto [text, title, mode, charset, pixels] = vantrell::test::SameLook(want, got);
                const bool dom = gotShape == wantShape;
                bool kept = text && title && mode && charset && pixels && dom && bytes && form;
                std::string why;
                if (layout == TPageLayout::Classic) {
                    // Warned of by its name; where the browser then reads it as XML its script cannot write.
                    bool warned = false;
                    for (const std::string& limit : made.classicLimits)
                        warned = warned || limit == vantrell::XmlPageLimit;
                    const bool readAsXml = wantType != "text/html";
                    kept = warned == way.xmlByName && (!warned || !readAsXml || !text);
                    why = warned ? "   (warned of: read as XML it does not show)" : "";
                } else {
                    for (const auto& [column, same] : {std::pair{"text", text}, {"title", title}, {"mode", mode},
                                                       {"charset", charset}, {"pixels", pixels}, {"DOM", dom}})
                        summary.Add(row, column, same);
                }
                failures += kept ? 0 : 1;
                if (!kept)
                    why = form ? "   << short of its promise" : "   << its form not in the site's words";
                std::printf("%-16s %-15s %-8s %-5s %-5s %-5s %-7s %-6s %-5s  %s -> %s%s\n", fixture.name.c_str(),
                            way.label.c_str(), words ? "words" : row.c_str(), Mark(text), Mark(title), Mark(mode), Mark(charset),
                            Mark(pixels), Mark(dom), wantType.c_str(), gotType.c_str(), why.c_str());
                if (std::getenv("VANTRELL_STAGE_VERBOSE") != nullptr && !kept)
                    std::printf("  original: %s\n  page:     %s\n  original's document: %s\n  page's document:     %s\n",
                                want.text.c_str(), got.text.c_str(), wantShape.c_str(), gotShape.c_str());
            }
        }
    }
    summary.Print();
}

} // namespace

int main() { return vantrell::test::RunStage("xhtml browser stage", "vantrell-xhtml-stage", ShowXhtmlPages); }
