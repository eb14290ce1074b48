// SPDX-License-Identifier: MIT
// What a reader that runs no script (a chat app's link preview, a search engine) finds in a --clear-head page:
// Chromium with the page's scripts off must read the original's title, description and og: values in it, for a
// modern page and for a locked one with --clear-head=locked, and nothing of them without the option.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CompanionFiles.h"
#include "HeadlessBrowser.h"
#include "PageLook.h"
#include "ProcessRunner.h"

namespace vantrell {
namespace {

using namespace test;

const char* const Original =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Home &amp; away</title>\n"
    "<meta name=\"description\" content=\"What the site is about\">\n"
    "<meta property=\"og:title\" content=\"Home, shared\">\n"
    "<meta property=\"og:description\" content=\"Seen in a chat\">\n"
    "</head><body><h1>Hello</h1></body></html>\n";

// What a preview takes from a page: its title and three metas, as one line.
const char* const Preview =
    "(function(){var m=function(k,v){var e=document.querySelector('meta['+k+'=\"'+v+'\"]');"
    "return e?e.content:'-'};return [document.title,m('name','description'),m('property','og:title'),"
    "m('property','og:description')].join('|')})()";

class PreviewReader : public TCompanionFiles {
protected:
    void SetUp() override
    {
        if (::access(BrowserProgram().c_str(), X_OK) != 0)
            GTEST_SKIP() << "no browser at " << BrowserProgram();
        TCompanionFiles::SetUp();
        std::string whyNot;
        browser = THeadlessBrowser::Start(whyNot, {.scriptsOff = true});
        ASSERT_NE(browser, nullptr) << whyNot;
        password = Input("pw.txt", "a fine password\n");
        std::filesystem::permissions(password, std::filesystem::perms(0600));
    }

    std::string Read(const std::string& path)
    {
        browser->Load(FileUrl(path));
        return browser->Evaluate(Preview);
    }

    std::unique_ptr<THeadlessBrowser> browser;
    std::string password;
};

TEST_F(PreviewReader, FindsTheOriginalsPreviewInTheClearHeadAndNothingWithoutIt)
{
    const std::string input = Input("a.html", Original);
    const std::string expected = Read(input);
    ASSERT_EQ(expected, "Home & away|What the site is about|Home, shared|Seen in a chat");

    const struct {
        std::vector<std::string> options;
        bool clear;
    } cases[] = {
        {{"--layout", "modern", "--clear-head"}, true},
        {{"--layout", "locked", "--password-file", "", "--clear-head=locked"}, true},
        {{"--layout", "modern"}, false},
        {{"--layout", "locked", "--password-file", ""}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"encrypt", "--yes", "-o", out};
        for (const std::string& option : c.options)
            arguments.push_back(option.empty() ? password : option);
        arguments.push_back(input);
        const auto run = RunCompanion(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string seen = Read(OutputPathOf(out, "a.html"));
        if (c.clear)
            EXPECT_EQ(seen, expected) << c.options[1];
        else  // the script, had it run, would have shown the original's
            EXPECT_EQ(seen.substr(seen.find('|')), "|-|-|-") << c.options[1];
    }
}

} // namespace
} // namespace vantrell
