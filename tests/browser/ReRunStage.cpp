// SPDX-License-Identifier: MIT
// A site published twice from its vantrell.toml alone (locked layout, password from a file, the salt kept in the
// file): the second run, after one page changed and one was removed, writes that page only and removes the other's
// output, and a visitor who ticked 记住 on a page of the first run opens the pages of both runs without the form.
// A page locked under another salt still asks. In Chromium between file:// pages the remembered key is not
// promised (its sessionStorage reaches the next page only some of the time): a page that asks there is opened with
// the password and not counted. Prints a table; exits 77 (skipped) only when no browser starts.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "EngineBrowsers.h"
#include "HeadlessBrowser.h"
#include "LockedForm.h"
#include "PageLook.h"
#include "ProcessRunner.h"
#include "StageRun.h"
#include "TempDir.h"

namespace {

using vantrell::THeadlessBrowser;
using vantrell::test::Mark;
using vantrell::test::ReadBytes;
using vantrell::test::RunProgram;
using vantrell::test::WriteBytes;

const std::string kCli = VANTRELL_CLI_PATH;
const std::string kPassword = "daily site \u5BC6\u7801 password";

std::string Page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"zh\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
           "</title>\n<link rel=\"stylesheet\" href=\"css/site.css\">\n</head>\n<body>\n" + body +
           "\n</body>\n</html>\n";
}

const std::string kProject = "inputs = [\"site\"]\n"
                             "output = \"public\"\n"
                             "layout = \"locked\"\n"
                             "\n"
                             "[password]\n"
                             "file = \"pw.txt\"\n"
                             "\n"
                             "# Kept here by an earlier encrypt --keep-salt.\n"
                             "[lock]\n"
                             "salt = \"5f0c9a27e41b86d3a9c2e07b1d4f6a88\"\n"
                             "rounds = 600000\n";

void WriteSite(const std::filesystem::path& root)
{
    std::filesystem::create_directories(root / "site" / "css");
    WriteBytes(root / "site" / "index.html",
               Page("每日网站", "<h1>首页</h1>\n<p><a href=\"news.html\">新闻</a> <a href=\"about.html\">关于</a></p>"));
    WriteBytes(root / "site" / "news.html", Page("新闻", "<h1>第一天的新闻</h1>\n<p>news of the first day</p>"));
    WriteBytes(root / "site" / "about.html", Page("关于", "<h1>关于我们</h1>\n<p>an unchanged page</p>"));
    WriteBytes(root / "site" / "old.html", Page("旧页面", "<p>a page removed before the second run</p>"));
    WriteBytes(root / "site" / "css" / "site.css", "body { background: #eef4ff; color: #223 }\n");
    WriteBytes(root / "pw.txt", kPassword + "\n");
    std::filesystem::permissions(root / "pw.txt",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    WriteBytes(root / "vantrell.toml", kProject);
}

// The run vantrell.toml describes, nothing given on the command line: what it printed, or why it failed.
bool RunProject(const std::filesystem::path& root, const std::string& want, const char* which, int& failures)
{
    vantrell::test::TRunOptions options;
    options.workingDir = root.string();
    const vantrell::test::TRunResult run = RunProgram(kCli, {"encrypt"}, options);
    const bool kept = run.exitCode == 0 && run.out == want;
    failures += kept ? 0 : 1;
    std::printf("%-22s exit %d, %s%s\n", which, run.exitCode, kept ? "listed as it should" : "listed:\n",
                kept ? "" : (run.out + "  wanted:\n" + want + "  stderr:\n" + run.err).c_str());
    return kept;
}

// Waits until a locked page either shows its original by itself (true) or still shows its form once the browser
// has had `seconds` to do all it would (false).
bool OpensByItself(THeadlessBrowser& browser, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (browser.Evaluate("document.getElementById('vl-form')?'form':document.readyState") == "complete")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

struct TVisit {
    std::string page;  // under public/, its original under site/
    const char* run;
};

void PublishTwice(THeadlessBrowser& browser, const std::filesystem::path& root, int& failures)
{
    const bool promised = !(vantrell::test::StageEngine() == "chromium" && vantrell::test::StageScheme() == "file");
    WriteSite(root);
    if (!RunProject(root, "public/about.html\npublic/css/site.css\npublic/index.html\npublic/news.html\n"
                          "public/old.html\n",
                    "first run", failures))
        return;

    std::printf("%-22s %-10s %-5s %-5s %-5s %-7s\n", "page", "opened", "text", "title", "mode", "charset");
    vantrell::test::TSummary summary;
    const auto row = [&](const TVisit& visit, const std::string& opened, bool counted) {
        const vantrell::TPageLook got = vantrell::LookAtShown(browser, false);
        const vantrell::TPageLook want = vantrell::LookAt(browser, (root / "site" / visit.page).string(), false);
        const auto [text, title, mode, charset, pixels] = vantrell::test::SameLook(want, got);
        const bool kept = counted && text && title && mode && charset;
        failures += kept ? 0 : 1;
        for (const auto& [column, same] :
             {std::pair{"text", text}, {"title", title}, {"mode", mode}, {"charset", charset}})
            summary.Add("locked", column, same);
        std::printf("%-22s %-10s %-5s %-5s %-5s %-7s%s\n", (visit.page + " (" + visit.run + ")").c_str(),
                    opened.c_str(), Mark(text), Mark(title), Mark(mode), Mark(charset),
                    !kept ? "   << short of its promise"
                    : opened == "asked" ? "   (asked again: not promised in Chromium between file:// pages)"
                                        : "");
    };

    // The first run's page, opened with the password and 记住 ticked.
    const TVisit first{"index.html", "run 1"};
    browser.Load(vantrell::FileUrl((root / "public" / first.page).string()));
    browser.Evaluate("(function(){document.getElementById('vl-remember').checked=true;return 'ticked'})()");
    vantrell::OpenLockedPage(browser, kPassword);
    // Chromium stores a page's sessionStorage from its own process a moment later; a reader takes longer than
    // that to follow a link, a test does not.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string unchanged = ReadBytes(root / "public" / "about.html");
    row(first, "password", true);

    // The next day: one page changed, one removed. Only the changed page is written, the removed one's output goes.
    WriteBytes(root / "site" / "news.html", Page("新闻", "<h1>第二天的新闻</h1>\n<p>news of the second day</p>"));
    std::filesystem::remove(root / "site" / "old.html");
    if (!RunProject(root, "public/news.html\nremoved: public/old.html\n", "second run", failures))
        return;
    const bool gone = !std::filesystem::exists(root / "public" / "old.html");
    const bool untouched = ReadBytes(root / "public" / "about.html") == unchanged;
    failures += gone && untouched ? 0 : 1;
    std::printf("%-22s %s, %s\n", "second run's folder", gone ? "old.html gone" : "old.html still there  << short",
                untouched ? "about.html as the first run wrote it" : "about.html rewritten  << short");

    // Both runs' pages by the key remembered in the first.
    for (const TVisit& visit : {TVisit{"news.html", "run 2"}, TVisit{"about.html", "run 1"}}) {
        browser.Load(vantrell::FileUrl((root / "public" / visit.page).string()));
        std::string opened = "remembered";
        if (!OpensByItself(browser, 10)) {
            vantrell::OpenLockedPage(browser, kPassword);
            opened = "asked";
        }
        if (promised)
            summary.Add("locked", "remembered", opened == "remembered");
        row(visit, opened, opened == "remembered" || !promised);
    }

    // The same page under the same password but another salt, as a run without the kept salt writes it: the
    // remembered key is not its key, so it asks.
    std::filesystem::create_directories(root / "elsewhere");
    vantrell::test::TRunOptions options;
    options.workingDir = (root / "elsewhere").string();
    const vantrell::test::TRunResult fresh =
        RunProgram(kCli, {"encrypt", "--layout", "locked", "--password-file", (root / "pw.txt").string(), "-o",
                          (root / "fresh").string(), (root / "site" / "news.html").string()},
                   options);
    if (fresh.exitCode != 0)
        throw std::runtime_error("the run without the kept salt failed: " + fresh.err);
    browser.Load(vantrell::FileUrl((root / "fresh" / "news.html").string()));
    const bool asks = !OpensByItself(browser, 2);
    failures += asks ? 0 : 1;
    summary.Add("locked", "another salt asks", asks);
    std::printf("%-22s %-10s%s\n", "fresh/news.html", asks ? "asked" : "opened",
                asks ? "" : "   << short of its promise");
    summary.Print();
}

} // namespace

int main() { return vantrell::test::RunStage("re-run browser stage", "vantrell-rerun-stage", PublishTwice); }
