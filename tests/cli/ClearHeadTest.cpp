// SPDX-License-Identifier: MIT
// --clear-head: what a link preview reads from the raw page (title, description, og: values) is there in the clear,
// and the page a browser shows is still the original, no element twice.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CompanionFiles.h"
#include "ModernPage.h"
#include "PageFile.h"
#include "ProcessRunner.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;
using namespace test;

const std::string Cli = VANTRELL_CLI_PATH;

// What a program that runs no script reads: the first title, and the content of the first meta of a name or
// property, from the raw bytes alone.
struct TPreview {
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> ogTitle;
    std::optional<std::string> ogImage;

    bool operator==(const TPreview&) const = default;
};

// The text after the first `opening`, up to `end`.
std::optional<std::string> FirstAfter(const std::string& page, const std::string& opening, char end)
{
    const std::size_t at = page.find(opening);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t from = at + opening.size();
    const std::size_t to = page.find(end, from);
    if (to == std::string::npos)
        return std::nullopt;
    return page.substr(from, to - from);
}

TPreview PreviewOf(const std::string& page)
{
    return {FirstAfter(page, "<title>", '<'), FirstAfter(page, "<meta name=\"description\" content=\"", '"'),
            FirstAfter(page, "<meta property=\"og:title\" content=\"", '"'),
            FirstAfter(page, "<meta property=\"og:image\" content=\"", '"')};
}

const std::string Metas = "<meta name=\"description\" content=\"All about it\">\n"
                          "<meta property=\"og:title\" content=\"The title for chats\">\n"
                          "<meta property=\"og:image\" content=\"https://example.org/p.png\">\n";

class ClearHead : public TCompanionFiles {};

TEST_F(ClearHead, APreviewReadsTheOriginalsValuesFromTheRawPage)
{
    struct TCase {
        std::string name;
        std::string page;
    };
    const std::string filler = "<meta name=\"generator\" content=\"" + std::string(3000, 'x') + "\">\n";
    const std::vector<TCase> cases = {
        {"plain", "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Home &amp; away</title>\n" + Metas +
                      "</head><body><p>Hello</p></body></html>\n"},
        // Past the first kilobyte, the bytes the layouts look at.
        {"deep", "<!DOCTYPE html><html><head><meta charset=\"utf-8\">\n" + filler + "<title>Deep</title>\n" + Metas +
                     "</head><body><p>Hello</p></body></html>\n"},
        // A GB2312 title, declared.
        {"gb2312", "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
                   "<title>\xC4\xE3\xBA\xC3</title>" + Metas + "</head><body><p>\xC4\xE3\xBA\xC3</p></body></html>\n"},
    };
    for (const TCase& c : cases) {
        const std::string input = Input(c.name + ".html", c.page);
        const auto run = RunProgram(Cli, {"encrypt", "-y", "--layout", "modern", "--clear-head", "-o", out, input});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string page = ReadBytes(out + "/" + c.name + ".html");
        const TPreview preview = PreviewOf(page);
        EXPECT_EQ(preview, PreviewOf(c.page)) << c.name;
        EXPECT_TRUE(preview.title && preview.description && preview.ogTitle && preview.ogImage) << c.name;
        EXPECT_EQ(FindPageLayout(page), TPageLayout::Modern) << c.name;
        // Decrypt gives back the original's bytes.
        const auto back = RunProgram(Cli, {"decrypt", "-y", "-o", temp / "back", out + "/" + c.name + ".html"});
        EXPECT_EQ(back.exitCode, 0) << back.err;
        EXPECT_EQ(ReadBytes(temp / "back" + "/" + c.name + ".html"), c.page) << c.name;
    }
}

TEST_F(ClearHead, OnlyTheHeadsPreviewElementsGoIntoTheClearEachOnce)
{
    const std::string original =
        "<!DOCTYPE html><html><head><title>T</title><title>Second</title>\n"
        "<meta name=\"viewport\" content=\"width=device-width\">\n"
        "<meta name=\"description\" content=\"d\"><meta name=\"description\" content=\"d\">\n"
        "<meta name=\"twitter:card\" content=\"summary\">\n"
        "<!-- <meta name=\"author\" content=\"in a comment\"> -->\n"
        "<script>var s = '<meta name=\"robots\" content=\"in a script\">';</script>\n"
        "<link rel=\"stylesheet\" href=\"s.css\"><link rel=\"canonical\" href=\"https://example.org/\">\n"
        "<link rel=\"shortcut icon\" href=\"f.ico\">\n"
        "</head><body><meta name=\"keywords\" content=\"in the body\"><p>x</p></body></html>\n";
    const std::string input = Input("a.html", original);
    auto run = RunProgram(Cli, {"encrypt", "--layout", "modern", "--clear-head", "-o", out, input});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string page = ReadBytes(out + "/a.html");
    const std::string clear = page.substr(0, page.find(ModernPrefix));
    EXPECT_EQ(clear, "<!DOCTYPE html><title>T</title><meta name=\"description\" content=\"d\">"
                     "<meta name=\"twitter:card\" content=\"summary\"><link rel=\"canonical\" "
                     "href=\"https://example.org/\"><link rel=\"shortcut icon\" href=\"f.ico\">"
                     "<SCRIPT>new function(){for(var s=document.currentScript,p=s.parentNode;"
                     "p.firstChild!==s;)p.removeChild(p.firstChild)}</SCRIPT>");

    // Nothing to preview: the modern page as without the option.
    const std::string bare = Input("bare.html", "<p>no head</p>\n");
    run = RunProgram(Cli, {"encrypt", "--layout", "modern", "--clear-head", "-o", out, bare});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string with = ReadBytes(out + "/bare.html");
    run = RunProgram(Cli, {"encrypt", "-y", "--layout", "modern", "-o", out, bare});
    EXPECT_EQ(with, ReadBytes(out + "/bare.html"));

    run = RunProgram(Cli, {"encrypt", "--clear-head", "-o", temp / "x", input});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("--clear-head applies only to encrypt --layout modern"));
}

TEST_F(ClearHead, TheBrowserShowsTheOriginalWithNoElementTwice)
{
    const char* named = std::getenv("VANTRELL_CHROMIUM");
    const auto found = RunProgram("/bin/sh", {"-c", std::string("command -v ") + (named != nullptr ? named : "chromium")});
    if (found.exitCode != 0)
        GTEST_SKIP() << "no chromium";
    const std::string chromium = found.out.substr(0, found.out.find('\n'));
    const std::string original = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Home</title>\n" + Metas +
                                 "<link rel=\"icon\" href=\"i.png\"></head><body><h1>Hello</h1></body></html>\n";
    const std::string input = Input("a.html", original);
    auto run = RunProgram(Cli, {"encrypt", "--layout", "modern", "--clear-head", "-o", out, input});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = RunProgram(Cli, {"verify", "-o", out, input});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;

    run = RunProgram(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--dump-dom", "file://" + out + "/a.html"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = run.out.find(what); at != std::string::npos; at = run.out.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("<title>"), 1u) << run.out;
    EXPECT_EQ(count("name=\"description\""), 1u) << run.out;
    EXPECT_EQ(count("og:title"), 1u) << run.out;
    EXPECT_EQ(count("rel=\"icon\""), 1u) << run.out;
    EXPECT_EQ(count("<h1>Hello</h1>"), 1u) << run.out;
}

} // namespace
} // namespace vantrell
