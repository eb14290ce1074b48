// Loads each fixture page, its classic page and its modern page in headless Chromium and compares what a reader
// sees: the body's rendered text, the title, the rendering mode, the character set and the pixels. Prints a table;
// fails when a layout misses what it promises: classic keeps text and character set (but where the companion
// warns it will not), modern keeps all five and the bytes, each page made with the --charset the fixture names.
// Exits 77 (skipped) only when no headless browser starts at all.
#include <signal.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "BrowserFixtures.h"
#include "HeadlessBrowser.h"
#include "LineList.h"
#include "PageFile.h"

namespace {

using vantrell::TPageLayout;
using vantrell::test::Fixture;
using vantrell::test::Fixtures;
using vantrell::test::THeadlessBrowser;

constexpr int kSkipped = 77;

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct Seen {
    QString text, title, mode, charset;
    QImage pixels;
};

Seen Look(THeadlessBrowser& browser, const std::filesystem::path& file)
{
    browser.Load(QUrl::fromLocalFile(QString::fromStdString(file.string())).toString());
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

// Equal when at most 0.1% of the pixels differ by more than a little in any channel (font smoothing).
bool SamePixels(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return false;
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const bool close = std::abs(qRed(ra[x]) - qRed(rb[x])) <= 16 &&
                               std::abs(qGreen(ra[x]) - qGreen(rb[x])) <= 16 &&
                               std::abs(qBlue(ra[x]) - qBlue(rb[x])) <= 16;
            differing += close ? 0 : 1;
        }
    }
    return differing * 1000 <= static_cast<long>(a.width()) * a.height();
}

const char* Mark(bool same) { return same ? "=" : "DIFF"; }

} // namespace

int main()
{
    ::signal(SIGPIPE, SIG_IGN);
    std::string whyNot;
    std::unique_ptr<THeadlessBrowser> browser = THeadlessBrowser::Start(whyNot);
    if (!browser) {
        std::printf("browser stage skipped: %s\n", whyNot.c_str());
        return kSkipped;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "vantrell-stage-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        return 1;
    const std::filesystem::path root = folder;
    int failures = 0;
    std::printf("%-24s %-8s %-5s %-5s %-5s %-7s %-6s %-6s  %s\n", "page", "layout", "text", "title", "mode",
                "charset", "pixels", "bytes", "original mode/charset -> page's");
    try {
        for (const Fixture& fixture : Fixtures()) {
            const std::filesystem::path original = root / (fixture.name + ".html");
            WriteBytes(original, fixture.bytes);
            const Seen want = Look(*browser, original);
            for (const TPageLayout layout : {TPageLayout::Classic, TPageLayout::Modern}) {
                const bool modern = layout == TPageLayout::Modern;
                if (modern && fixture.classicOnly)
                    continue;
                const std::filesystem::path pagePath =
                    root / (fixture.name + (modern ? ".modern.html" : ".classic.html"));
                const std::string page =
                    vantrell::MakePageBytes(fixture.bytes, layout, original.string(), fixture.charset);
                WriteBytes(pagePath, page);
                const std::string back = vantrell::RestorePageBytes(page, pagePath.string());
                const Seen got = Look(*browser, pagePath);
                const bool text = got.text == want.text;
                const bool title = got.title == want.title;
                const bool mode = got.mode == want.mode;
                const bool charset = got.charset == want.charset;
                const bool pixels = SamePixels(got.pixels, want.pixels);
                // Classic keeps the text form (cut at a NUL, CR LF line ends); modern keeps every byte.
                const bool bytes =
                    back == (modern ? fixture.bytes : vantrell::SplitLines(fixture.bytes).TextForm());
                // A byte-order mark passes into the classic body and is shown as a character; a page that
                // declares no set and is not UTF-8 leaves the browser to guess the classic page's set. The
                // companion warns of both, and only the modern layout keeps them as they are.
                const vantrell::TPageCharset set =
                    vantrell::FindPageCharset(fixture.bytes, vantrell::TDoubleByteSet::None);
                const bool undeclared = set.source == vantrell::TCharsetSource::Guess && set.label != "utf-8";
                const bool knownLimit = !modern && bytes &&
                                        ((fixture.bytes.starts_with("\xEF\xBB\xBF") && charset) || undeclared);
                const bool kept = modern ? text && title && mode && charset && pixels && bytes
                                         : knownLimit || (text && charset && bytes);
                failures += kept ? 0 : 1;
                std::printf("%-24s %-8s %-5s %-5s %-5s %-7s %-6s %-6s  %s/%s -> %s/%s%s\n", fixture.name.c_str(),
                            modern ? "modern" : "classic", Mark(text), Mark(title), Mark(mode), Mark(charset),
                            Mark(pixels), Mark(bytes), qPrintable(want.mode), qPrintable(want.charset),
                            qPrintable(got.mode), qPrintable(got.charset), !kept ? "   << short of its promise" : knownLimit && !(text && charset) ? "   (known limit, warned of)" : "");
                if (!text && std::getenv("VANTRELL_STAGE_VERBOSE") != nullptr)
                    std::printf("  original: %s\n  page:     %s\n", qPrintable(want.text), qPrintable(got.text));
            }
        }
    } catch (const std::exception& e) {
        std::printf("browser stage failed: %s\n", e.what());
        failures += 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    std::printf("browser stage: %d page(s) short of their layout's promise\n", failures);
    return failures == 0 ? 0 : 1;
}
