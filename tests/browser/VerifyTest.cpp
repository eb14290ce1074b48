// SPDX-License-Identifier: MIT
// vantrell-cli verify against the real browser, on pages the companion itself wrote: it must find what the
// browser stage knows of each layout, name the page and what differs, and find nothing where nothing differs.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CompanionFiles.h"
#include "FixturePages.h"
#include "HeadlessBrowser.h"
#include "ProcessRunner.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace test;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

class Verify : public TCompanionFiles {
protected:
    void SetUp() override
    {
        if (::access(BrowserProgram().c_str(), X_OK) != 0)
            GTEST_SKIP() << "no browser at " << BrowserProgram();
        TCompanionFiles::SetUp();
    }

    // The fixture page `name` written into `in`.
    std::string FixtureInput(const std::string& name)
    {
        for (const Fixture& fixture : Fixtures())
            if (fixture.name == name)
                return Input(name + ".html", fixture.bytes);
        ADD_FAILURE() << "no fixture " << name;
        return {};
    }

    TRunResult Run(std::vector<std::string> args)
    {
        return RunCompanion(args, {TStdin::DevNull});
    }
};

TEST_F(Verify, FindsNoDifferenceOnTheModernPagesOfEveryFixture)
{
    // Each made with the --charset its fixture names, as a user with such pages would; verify takes the pages as
    // they are, whatever set they were made with.
    std::map<TDoubleByteSet, std::vector<std::string>> bySet;
    std::vector<std::string> all;
    for (const Fixture& fixture : Fixtures()) {
        if (fixture.classicOnly)
            continue;
        const std::string path = Input(fixture.name + ".html", fixture.bytes);
        bySet[fixture.charset].push_back(path);
        all.push_back(path);
    }
    for (const auto& [set, files] : bySet) {
        std::vector<std::string> args = {"encrypt", "-q", "--layout", "modern", "--charset", CharsetName(set), "-o",
                                         out};
        args.insert(args.end(), files.begin(), files.end());
        ASSERT_EQ(Run(args).exitCode, 0);
    }
    std::vector<std::string> args = {"verify", "--pixels", "--layout", "modern", "-o", out};
    args.insert(args.end(), all.begin(), all.end());
    const TRunResult run = Run(args);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "0 pages of " + std::to_string(all.size()) + " show differently from their originals\n");
    EXPECT_EQ(run.err, "");
}

// A page whose original names a script file writes a document that is still being read when the page's load
// event comes: verify waits for it, rather than say the page did not load, and sees what the script did. The file
// is large, and the pages several, so that the browser is still reading one when the event comes.
TEST_F(Verify, WaitsForModernPagesWhoseOriginalsLoadAScriptFile)
{
    WriteBytes(in + "/late.js", "/*" + std::string(8 << 20, ' ') +
                                    "*/document.body.appendChild(document.createTextNode(' and the file ran'));\n");
    std::vector<std::string> args = {"verify", "--layout", "modern", "-o", out};
    for (int i = 0; i < 8; ++i)
        args.push_back(Input("a" + std::to_string(i) + ".html",
                             "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>S</title></head><body>"
                             "<p>Hello</p><script src=\"late.js\"></script><p>after it</p></body></html>\n"));
    std::vector<std::string> encrypt = {"encrypt", "-q", "--layout", "modern", "-o", out};
    encrypt.insert(encrypt.end(), args.begin() + 5, args.end());
    ASSERT_EQ(Run(encrypt).exitCode, 0);
    std::filesystem::copy_file(in + "/late.js", out + "/late.js");
    const TRunResult run = Run(args);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "0 pages of 8 show differently from their originals\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(Verify, NamesTheModeOfADoctypePageAndTheTextOfABomPageInTheClassicLayout)
{
    const std::vector<std::string> files = {FixtureInput("doctype-html5"), FixtureInput("utf8-bom"),
                                            FixtureInput("no-doctype")};
    std::vector<std::string> args = {"encrypt", "-o", out};
    args.insert(args.end(), files.begin(), files.end());
    ASSERT_EQ(Run(args).exitCode, 0);

    args[0] = "verify";
    TRunResult run = Run(args);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  out + "/doctype-html5.html: rendering mode (standards in the original, quirks in "
                                        "the page)",
                                  out + "/utf8-bom.html: text",
                                  "2 pages of 3 show differently from their originals",
                              }));
    EXPECT_EQ(run.err, "");

    // The quirks page lays its table out otherwise: only --pixels says so. -q leaves the summary out.
    args.insert(args.begin() + 1, {"--pixels", "-q"});
    run = Run(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  out + "/doctype-html5.html: rendering mode (standards in the original, quirks in "
                                        "the page), pixels",
                                  out + "/utf8-bom.html: text, pixels",
                              }));
}

TEST_F(Verify, FindsThePagesOfAFolderWhereTheRunPutThem)
{
    Input("site/index.html", "<!DOCTYPE html>\n<title>top</title>\n<p>top page</p>\n");
    Input("site/blog/post.htm", "<title>post</title>\n<p>a post</p>\n");
    Input("site/blog/notes.txt", "not a page\n");
    Input("site/style.css", "p { color: red }\n");
    const std::string site = in + "/site";
    ASSERT_EQ(Run({"encrypt", "-q", "-r", "--layout", "modern", "-o", out, site}).exitCode, 0);
    TRunResult run = Run({"verify", "-r", "--layout", "modern", "-o", out, site});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "0 pages of 2 show differently from their originals\n");

    // A page changed after the run, and one gone: each named, the summary counts both.
    WriteBytes(out + "/blog/post.htm", "<title>other</title>\n<p>another post</p>\n");
    std::filesystem::remove(out + "/index.html");
    run = Run({"verify", "-r", "-o", out, site});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  out + "/blog/post.htm: text, title (\"post\" in the original, \"other\" in the page)",
                  "1 page of 2 shows differently from its original, 1 page could not be compared",
              }));
    EXPECT_THAT(run.err, HasSubstr("vantrell-cli: " + out + "/index.html: no file at " + out + "/index.html"));
    EXPECT_THAT(run.out + run.err, Not(HasSubstr("notes.txt")));
}

TEST_F(Verify, ComparesAPageReplacedInPlaceWithTheOriginalKeptBesideIt)
{
    const std::string page = FixtureInput("doctype-html401-strict");
    ASSERT_EQ(Run({"encrypt", "-q", "--in-place=.orig", page}).exitCode, 0);
    const TRunResult run = Run({"verify", "--in-place=.orig", page});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  page + ": rendering mode (standards in the original, quirks in the page)",
                                  "1 page of 1 shows differently from its original",
                              }));
    // The original was shown from a copy that ends in .html (as ".orig" it would show as plain text), gone now.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(in))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"doctype-html401-strict.html", "doctype-html401-strict.html.orig"}));
}

TEST_F(Verify, OpensLockedPagesWithTheirPasswordAndFailsThemWithAWrongOne)
{
    ::unsetenv("VANTRELL_PASSWORD");
    const std::vector<std::string> files = {FixtureInput("doctype-html5"), FixtureInput("gb2312")};
    const std::string right = Input("right.txt", "locked page password\n");
    const std::string wrong = Input("wrong.txt", "another password\n");
    std::vector<std::string> args = {"encrypt", "-q", "--layout", "locked", "--password-file", right, "-o", out};
    args.insert(args.end(), files.begin(), files.end());
    ASSERT_EQ(Run(args).exitCode, 0);

    // The encrypt run's arguments, as for any layout: each page opened through its form, then compared whole.
    args[0] = "verify";
    args[1] = "--pixels";
    TRunResult run = Run(args);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "0 pages of 2 show differently from their originals\n");
    EXPECT_EQ(run.err, "");

    // The password from the environment, as encrypt takes it.
    ::setenv("VANTRELL_PASSWORD", "locked page password", 1);
    run = Run({"verify", "--layout", "locked", "-o", out, files[0]});
    ::unsetenv("VANTRELL_PASSWORD");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "0 pages of 1 show differently from their originals\n");

    // A wrong password leaves the form showing: no page is taken for its original.
    args[5] = wrong;
    run = Run(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "0 pages of 2 show differently from their originals, 2 pages could not be compared\n");
    for (const char* name : {"/doctype-html5.html", "/gb2312.html"})
        EXPECT_THAT(run.err, HasSubstr("vantrell-cli: " + out + name + ": the password did not open the locked page"));

    // None at all, and no terminal to ask at: nothing is compared.
    run = Run({"verify", "--layout", "locked", "-o", out, files[0]});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("verify of locked pages needs their password"));
    EXPECT_EQ(run.out, "");
}

TEST_F(Verify, StopsAfterThePageInHandOnCtrlC)
{
    // The first page is not there: its line on standard error is the moment to press Ctrl+C.
    std::vector<std::string> args = {"verify", "-o", out, Input("first.html", "<p>first</p>")};
    for (int i = 0; i < 20; ++i) {
        const std::string name = "p" + std::to_string(i) + ".html";
        args.push_back(Input(name, "<!DOCTYPE html><title>" + name + "</title>"));
        WriteBytes(out + "/" + name, "<title>other</title>");
    }
    const std::string temporary = temp / "tmp";
    std::filesystem::create_directory(temporary);
    ::setenv("TMPDIR", temporary.c_str(), 1);
    TRunOptions options;
    options.signalWhen = "no file at";
    options.signalToSend = SIGINT;
    const TRunResult run = RunCompanion(args, options);
    ::unsetenv("TMPDIR");
    EXPECT_EQ(run.exitCode, 130) << run.err;
    EXPECT_THAT(run.err, HasSubstr("vantrell-cli: interrupted\n"));
    // The page in hand finished (no "no answer from the browser"), no summary, and nothing of the browser left.
    EXPECT_THAT(run.err, Not(HasSubstr("browser")));
    EXPECT_THAT(run.out, Not(HasSubstr("show")));
    EXPECT_LT(Lines(run.out).size(), 20u);
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

TEST_F(Verify, SideBySidePrintsWhatOneBrowserPrintsInTheSameOrder)
{
    // Every third page changed after the run: its line names it, in the order of the pages, whatever -j is.
    std::vector<std::string> args = {"verify", "-o", out};
    std::vector<std::string> want;
    for (int i = 0; i < 16; ++i) {
        const std::string name = "p" + std::to_string(10 + i) + ".html";
        args.push_back(Input(name, "<title>" + name + "</title><p>page " + name + "</p>"));
        WriteBytes(out + "/" + name, "<title>" + name + "</title><p>page " + name + (i % 3 == 0 ? " changed" : "") +
                                         "</p>");
        if (i % 3 == 0)
            want.push_back(out + "/" + name + ": text");
    }
    want.push_back("6 pages of 16 show differently from their originals");
    for (const char* workers : {"1", "4"}) {
        std::vector<std::string> run = args;
        run.insert(run.begin() + 1, {"-j", workers});
        const TRunResult result = Run(run);
        EXPECT_EQ(result.exitCode, 1) << workers << result.err;
        EXPECT_EQ(Lines(result.out), want) << "-j " << workers;
        EXPECT_EQ(result.err, "") << "-j " << workers;
    }
}

TEST_F(Verify, LeavesNoProfileBehind)
{
    const std::string page = FixtureInput("no-doctype");
    ASSERT_EQ(Run({"encrypt", "-q", "-o", out, page}).exitCode, 0);
    const std::string temporary = temp / "tmp";
    std::filesystem::create_directory(temporary);
    ::setenv("TMPDIR", temporary.c_str(), 1);
    const TRunResult run = Run({"verify", "-o", out, page});
    ::unsetenv("TMPDIR");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

} // namespace
} // namespace vantrell
