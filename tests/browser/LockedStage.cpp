// SPDX-License-Identifier: MIT
// The locked layout in headless Chromium: each fixture page's locked page is loaded, the password typed into its
// form, and what shows is compared with the original: the body's rendered text, the title, the rendering mode, the
// character set and the pixels. With a wrong password the page must say so and its DOM, like its bytes, must hold
// none of the original's words. Prints a table; exits 77 (skipped) only when no headless browser starts.
#include <signal.h>
#include <stdlib.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "BrowserFixtures.h"
#include "HeadlessBrowser.h"
#include "LockedPage.h"
#include "PageStream.h"

namespace {

using vantrell::test::Fixture;
using vantrell::test::THeadlessBrowser;

constexpr int kSkipped = 77;
const QString kPassword = QStringLiteral("stage password \u5BC6\u7801");

struct Seen {
    QString text, title, mode, charset;
    QImage pixels;
};

Seen Read(THeadlessBrowser& browser)
{
    const QJsonArray values =
        QJsonDocument::fromJson(
            browser
                .Evaluate("JSON.stringify([document.body ? document.body.innerText : '', document.title, "
                          "document.compatMode, document.characterSet])")
                .toUtf8())
            .array();
    Seen seen{values.at(0).toString(), values.at(1).toString(), values.at(2).toString(), values.at(3).toString(),
              {}};
    seen.pixels = QImage::fromData(browser.Screenshot(), "PNG").convertToFormat(QImage::Format_RGB32);
    return seen;
}

QString Url(const std::filesystem::path& file) { return QUrl::fromLocalFile(QString::fromStdString(file.string())).toString(); }

// As the modern stage judges: at most 0.1% of the pixels differ by more than a little (font smoothing).
bool SamePixels(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return false;
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            differing += std::abs(qRed(ra[x]) - qRed(rb[x])) <= 16 && std::abs(qGreen(ra[x]) - qGreen(rb[x])) <= 16 &&
                                 std::abs(qBlue(ra[x]) - qBlue(rb[x])) <= 16
                             ? 0
                             : 1;
    }
    return differing * 1000 <= static_cast<long>(a.width()) * a.height();
}

// Types `password` into the loaded locked page's form and submits it, as a visitor's Enter does.
void TypePassword(THeadlessBrowser& browser, const QString& password)
{
    const QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{password}).toJson(QJsonDocument::Compact));
    const QString done = browser.Evaluate("(function(){var p=document.getElementById('vl-password');p.focus();"
                                          "p.value=" + quoted + "[0];p.dispatchEvent(new Event('input'));"
                                          "document.getElementById('vl-form').requestSubmit();return 'typed'})()");
    if (done != "typed")
        throw std::runtime_error("the locked page has no form to type into");
}

// Waits until `expression` gives "yes"; false after about `seconds`.
bool WaitFor(THeadlessBrowser& browser, const QString& expression, int seconds)
{
    for (int i = 0; i < seconds * 20; ++i) {
        if (browser.Evaluate(expression) == "yes")
            return true;
        QThread::msleep(50);
    }
    return false;
}

// The original's words as a reader sees them: its visible text and title, cut at white space. Short ones are
// left out, as they stand in any page.
std::set<QString> WordsOf(const Seen& seen)
{
    std::set<QString> words;
    for (const QString& word : (seen.text + " " + seen.title).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        if (word.size() >= 5 || (word.size() >= 2 && word.at(0).unicode() > 0x2E7F))
            words.insert(word);
    return words;
}

const char* Mark(bool same) { return same ? "=" : "DIFF"; }

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

int main()
{
    ::signal(SIGPIPE, SIG_IGN);
    std::string whyNot;
    std::unique_ptr<THeadlessBrowser> browser = THeadlessBrowser::Start(whyNot);
    if (!browser) {
        std::printf("locked browser stage skipped: %s\n", whyNot.c_str());
        return kSkipped;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "vantrell-locked-stage-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        return 1;
    const std::filesystem::path root = folder;
    // One run's keyring for every page, as a companion run has.
    vantrell::TLockKeyring keyring(
        [](bool) { return std::optional<vantrell::crypto::TSecret>(vantrell::crypto::TSecret(kPassword.toStdString())); });
    int failures = 0;
    std::printf("%-24s %-5s %-5s %-5s %-7s %-6s %-6s %-7s %-6s  %s\n", "page", "text", "title", "mode", "charset",
                "pixels", "bytes", "wrong", "clean", "original mode/charset -> locked page's");
    try {
        for (const Fixture& fixture : vantrell::test::Fixtures()) {
            // Shown only as the browser guesses a page made with the wrong --charset (the classic stage's case).
            if (fixture.classicOnly)
                continue;
            const std::filesystem::path original = root / (fixture.name + ".html");
            WriteBytes(original, fixture.bytes);
            browser->Load(Url(original));
            const Seen want = Read(*browser);

            vantrell::TViewSource source(fixture.bytes);
            const std::string page = vantrell::MakePageString(source, original.string(),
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
            const std::set<QString> words = WordsOf(want);
            const QString pageText = QString::fromLatin1(page.data(), static_cast<qsizetype>(page.size()));
            bool clean = true;
            for (const QString& word : words)
                clean = clean && !pageText.contains(word);

            // A wrong password: the page says so, and shows nothing of the original.
            browser->Load(Url(pagePath));
            // The form's own words ("页面" in its prompt) say nothing of the original.
            const QString form = browser->Evaluate("document.documentElement.innerText + ' ' + document.title");
            TypePassword(*browser, "not " + kPassword);
            const bool said = WaitFor(*browser,
                                      "(function(){var m=document.getElementById('vl-message');"
                                      "return m&&m.textContent.indexOf('\\u5BC6\\u7801\\u9519\\u8BEF')==0?'yes':'no'})()",
                                      60);
            const QString dom = browser->Evaluate("document.documentElement.innerText + ' ' + document.title");
            bool nothingShown = said;
            for (const QString& word : words)
                nothingShown = nothingShown && (form.contains(word) || !dom.contains(word));

            browser->Load(Url(pagePath));
            TypePassword(*browser, kPassword);
            if (!WaitFor(*browser, "document.getElementById('vl-form')?'no':(document.readyState=='complete'?'yes':'no')",
                         60))
                throw std::runtime_error(fixture.name + ": the right password did not open the page");
            const Seen got = Read(*browser);
            const bool text = got.text == want.text;
            const bool title = got.title == want.title;
            const bool mode = got.mode == want.mode;
            const bool charset = got.charset == want.charset;
            const bool pixels = SamePixels(got.pixels, want.pixels);
            const bool kept = text && title && mode && charset && pixels && bytes && nothingShown && clean;
            failures += kept ? 0 : 1;
            std::printf("%-24s %-5s %-5s %-5s %-7s %-6s %-6s %-7s %-6s  %s/%s -> %s/%s%s\n", fixture.name.c_str(),
                        Mark(text), Mark(title), Mark(mode), Mark(charset), Mark(pixels), Mark(bytes),
                        Mark(nothingShown), Mark(clean), qPrintable(want.mode), qPrintable(want.charset),
                        qPrintable(got.mode), qPrintable(got.charset), kept ? "" : "   << short of its promise");
            if (!text && std::getenv("VANTRELL_STAGE_VERBOSE") != nullptr)
                std::printf("  original: %s\n  page:     %s\n", qPrintable(want.text), qPrintable(got.text));
        }
    } catch (const std::exception& e) {
        std::printf("locked browser stage failed: %s\n", e.what());
        failures += 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    std::printf("locked browser stage: %d page(s) short of their layout's promise\n", failures);
    return failures == 0 ? 0 : 1;
}
