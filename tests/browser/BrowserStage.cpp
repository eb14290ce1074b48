// SPDX-License-Identifier: MIT
// Loads each fixture page, its classic page and its modern page in headless Chromium and compares what a reader
// sees: the body's rendered text, the title, the rendering mode, the character set and the pixels. Prints a table;
// fails when a layout misses what it promises: classic keeps text and character set (but where the companion
// warns it will not), modern keeps all five and the bytes, each page made with the --charset the fixture names.
// Exits 77 (skipped) only when no headless browser starts at all.
#include <iconv.h>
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

#include "HeadlessBrowser.h"
#include "LineList.h"
#include "PageFile.h"

namespace {

using vantrell::TPageLayout;
using vantrell::test::THeadlessBrowser;

constexpr int kSkipped = 77;

// UTF-8 source text in the fixture's own set, so the fixtures read as text here.
std::string Convert(const std::string& utf8, const char* set)
{
    iconv_t cd = ::iconv_open(set, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no converter to ") + set);
    std::string out(utf8.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* put = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = ::iconv(cd, &in, &inLeft, &put, &outLeft);
    ::iconv_close(cd);
    if (done == static_cast<std::size_t>(-1))
        throw std::runtime_error(std::string("text not in ") + set);
    out.resize(out.size() - outLeft);
    return out;
}

struct Fixture {
    std::string name;
    std::string bytes;
    // What --charset says a page that declares no set is in; the program's default unless the fixture says.
    vantrell::TDoubleByteSet charset = vantrell::TDoubleByteSet::Gbk;
    bool classicOnly = false;
};

std::string Html(const std::string& head, const std::string& title, const std::string& body)
{
    return head + "<html>\n<head>\n<title>" + title + "</title>\n</head>\n<body>\n" + body + "\n</body>\n</html>\n";
}

const std::string kChinese = "<h1>网页代码加密解密工具</h1>\n<p>这是一个测试页面，用来比较原来的页面和加密以后的页面在浏览器里"
                             "显示得是否完全一样。中文字符、标点符号和英文 text 都应该保持不变。</p>";

std::vector<Fixture> Fixtures()
{
    const auto declared = [](const char* label) { return std::string("<meta charset=\"") + label + "\">\n"; };
    const auto withHead = [](const std::string& headExtra, const std::string& title, const std::string& body) {
        return "<html>\n<head>\n" + headExtra + "<title>" + title + "</title>\n</head>\n<body>\n" + body +
               "\n</body>\n</html>\n";
    };
    // Characters whose second byte is below 0x80, 0x5C among them.
    const std::string gbkSplit = "<p>倉億僞 乗 俓 砛 丂 乊 倈 偦 兗 凗 匼 嘺 媆 孿 廫 怽 摂 擻 昞 朶 枿 桗 椵 汳 泑 "
                                 "湡 滭 瀨 焅 猏 瑋 痋 癪 睜 碶 禱 稏 竆 笭 箎 粀 絓 縗 罿 翢 胈 </p>";
    const std::string big5 = "<p>許功蓋 這是繁體中文的測試頁面，用來比較瀏覽器裡的顯示。許多功能都要蓋上印章。</p>";
    const std::string sjis = "<p>ソ表示 このページは日本語のテストです。表示が同じかどうかを確かめます。ソフトウェア。</p>";
    const std::string korean = "<p>한국어 시험 페이지입니다. 브라우저에서 똑같이 보이는지 확인합니다.</p>";
    const std::string western = "<p>Café, naïve façade, Zürich, œuvre — déjà vu.</p>";
    std::vector<Fixture> f;
    f.push_back({"utf8-declared", withHead(declared("utf-8"), "UTF-8 声明", kChinese)});
    f.push_back({"utf8-undeclared", Html("", "UTF-8 未声明", kChinese)});
    // Its first byte above 0x7F far in: the browser still finds UTF-8 in the modern page, which so needs no
    // declaration of its own.
    f.push_back({"utf8-undeclared-far",
                 Html("", "UTF-8 far", "<p>" + std::string(30000, 'a') + " " + std::string(30000, 'b') + "</p>\n" +
                                           kChinese)});
    f.push_back({"utf8-bom", "\xEF\xBB\xBF" + Html("", "UTF-8 BOM", kChinese)});
    f.push_back({"gb2312", Convert(withHead(declared("gb2312"), "GB2312 页面", kChinese), "GB2312")});
    f.push_back({"gbk-second-bytes", Convert(withHead(declared("gbk"), "GBK 倉億僞", kChinese + gbkSplit), "GBK")});
    f.push_back({"gb18030-four-byte",
                 Convert(withHead(declared("gb18030"), "GB18030 𠀀", kChinese + "<p>𠀀𠀁𠀂 € ㄅ 𪚥 𫠠 ᠀</p>"),
                         "GB18030")});
    f.push_back({"big5", Convert(withHead(declared("big5"), "Big5 許功蓋", big5), "BIG5")});
    f.push_back({"shift_jis", Convert(withHead(declared("shift_jis"), "Shift_JIS ソ表示", sjis), "SHIFT_JIS")});
    f.push_back({"euc-kr", Convert(withHead(declared("euc-kr"), "EUC-KR 한국어", korean), "EUC-KR")});
    f.push_back({"windows-1252", Convert(withHead(declared("windows-1252"), "Café", western), "CP1252")});
    f.push_back({"doctype-html5", Html("<!DOCTYPE html>\n", "HTML5", "<p>Standards mode: <b>bold</b></p>"
                                       "<table><tr><td><img width=20 height=20></td></tr></table>")});
    f.push_back({"doctype-html401-strict",
                 Html("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"\n"
                      "    \"http://www.w3.org/TR/html4/strict.dtd\">\n",
                      "HTML 4.01", "<p>Strict: <i>italic</i></p><table><tr><td><img width=20 height=20></td></tr></table>")});
    f.push_back({"no-doctype", Html("", "Quirks", "<p>Quirks mode</p><table><tr><td><img width=20 height=20>"
                                                  "</td></tr></table>")});
    f.push_back({"inline-script",
                 "<html><head><title>Script</title>\n<script>document.write('<p>written ' + (1 + 2) + '</p>');"
                 "</script></head>\n<body onload=\"document.getElementById('x').textContent='loaded'\">\n"
                 "<p id=x>not yet</p>\n</body></html>\n"});
    f.push_back({"script-string-end-tag",
                 "<html><head><title>End tag</title></head><body>\n<p>before</p>\n"
                 "<script>var s = \"</script>\"; document.write('<p>never</p>');</script>\n<p>after</p>\n"
                 "</body></html>\n"});
    // Undeclared and not UTF-8: taken for GBK by the program and for windows-1252 by the browser, so a second byte
    // 0x5C must stay escaped for the backslash to show as in the original.
    const std::string westernPage = "<html><body><p>Prices for the shop in the year, with a note on each item and the "
                                    "dates of the sale: caf\xE9 \xB3\x5Cu1 \xA5\x5Cx2 \xBB\x5C" "3 na\xEFve end</p>"
                                    "</body></html>";
    // The modern page declares the set it was told, so only the classic one can show this page as the browser
    // guesses it when that set is wrong; with the set a Western page is in, both layouts show it as it is.
    f.push_back({"undeclared-western", westernPage, vantrell::TDoubleByteSet::Gbk, true});
    f.push_back({"western-charset-none", westernPage, vantrell::TDoubleByteSet::None});
    // Undeclared double-byte pages, each encrypted with its --charset: the browser's detector reads the original
    // right, and the modern page must say the set itself, whatever the browser's locale. Their characters have
    // second bytes below 0x80, backslashes among them.
    f.push_back({"gbk-undeclared",
                 Convert(Html("", "GBK 嘰 乗", kChinese + "<p>嘰 乗 倉億僞 砛 嘰乗嘰乗，这是没有声明字符集的页面。</p>"),
                         "GBK"),
                 vantrell::TDoubleByteSet::Gbk});
    f.push_back({"big5-undeclared",
                 Convert(Html("", "Big5 功 許", big5 + "<p>功 許 這個頁面沒有宣告字元集，功能與許可。</p>"), "BIG5"),
                 vantrell::TDoubleByteSet::Big5});
    f.push_back({"shift_jis-undeclared",
                 Convert(Html("", "表 ソ テスト", sjis + "<p>表 ソ テスト このページは文字コードを宣言していません。</p>"),
                         "SHIFT_JIS"),
                 vantrell::TDoubleByteSet::ShiftJis});
    // XHTML as documentation generators write it: an XML declaration, then an XHTML 1.1 DOCTYPE, which must both
    // stay ahead of the script for the page to keep standards mode. The last two declare their set only in the XML
    // declaration, which the HTML standard ignores but Chromium reads the original by, whatever --charset says.
    const auto xhtml = [](const std::string& encoding, const std::string& meta, const std::string& title,
                          const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n"
               "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n" + meta + "<title>" + title +
               "</title>\n</head>\n<body>\n" + body +
               "<table><tr><td><img width=\"20\" height=\"20\" alt=\"\"/></td></tr></table>\n</body>\n</html>\n";
    };
    const auto httpEquiv = [](const char* label) {
        return std::string("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") + label + "\"/>\n";
    };
    f.push_back({"xhtml-utf8", xhtml("UTF-8", httpEquiv("utf-8"), "XHTML 1.1 页面", kChinese)});
    f.push_back({"xhtml-gb2312",
                 Convert(xhtml("gb2312", httpEquiv("gb2312"), "XHTML GB2312", kChinese), "GB2312")});
    f.push_back({"xhtml-gbk-xml-only", Convert(xhtml("gbk", "", "XHTML 嘰 乗", kChinese + gbkSplit), "GBK"),
                 vantrell::TDoubleByteSet::Gbk});
    f.push_back({"xhtml-big5-xml-only", Convert(xhtml("big5", "", "XHTML 功 許", big5), "BIG5")});
    return f;
}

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
