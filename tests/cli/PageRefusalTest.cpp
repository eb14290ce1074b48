// SPDX-License-Identifier: MIT
// What the companion refuses to encrypt and what it only warns of: its own script pages, server-side code by what
// a server would run, and the warnings after a run, one line per reason.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CompanionFiles.h"
#include "PageFile.h"
#include "ProcessRunner.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;
using namespace test;
namespace fs = std::filesystem;

const std::string Cli = VANTRELL_CLI_PATH;

class PageRefusal : public TCompanionFiles {};

const std::string Original = "<!DOCTYPE html>\r\n<p>the original</p>\r\n";

// Encrypting a page twice would leave its original nowhere; each layout's page is known by its bytes.
TEST_F(PageRefusal, AScriptPageIsNotEncryptedAgainUnlessForced)
{
    const std::vector<std::pair<std::string, std::string>> pages = {
        {"classic", MakePageBytes(Original, TPageLayout::Classic, "x")},
        {"modern", MakePageBytes(Original, TPageLayout::Modern, "x")},
        {"classic with NUL padding", MakePageBytes(Original, TPageLayout::Classic, "x") + std::string(3, '\0')},
    };
    for (const auto& [name, bytes] : pages) {
        SCOPED_TRACE(name);
        const std::string page = Input("page.html", bytes);
        for (const std::string layout : {"classic", "modern"}) {
            const auto run = RunProgram(Cli, {"encrypt", "-y", "--layout", layout, "-o", out, page});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, "vantrell-cli: File " + ShownPathOf(page) + " is already a script page.\n");
            EXPECT_FALSE(fs::exists(out + "/page.html"));
        }
        const auto forced = RunProgram(Cli, {"encrypt", "-yq", "--force", "-o", out, page});
        EXPECT_EQ(forced.exitCode, 0) << forced.err;
        EXPECT_EQ(ReadBytes(out + "/page.html"), MakePageBytes(bytes, TPageLayout::Classic, "x"));
        fs::remove(out + "/page.html");
    }
}

// The trial's loss: in place with a backup, run twice. The second run now leaves both files as the first made
// them; an interrupted run, run again with -k, finishes the pages it had not reached.
TEST_F(PageRefusal, InPlaceRunAgainKeepsTheOriginal)
{
    const std::string done = Input("site/done.html", MakePageBytes(Original, TPageLayout::Classic, "x"));
    WriteBytes(done + ".orig", Original);
    const std::string todo = Input("site/todo.html", Original);

    const auto again = RunProgram(Cli, {"encrypt", "-yqk", "--in-place=.orig", "-r", in + "/site"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, "vantrell-cli: File " + WalkedPathOf(in + "/site", "done.html") +
                             " is already a script page.\n"
                         "vantrell-cli: 1 written, 0 kept, 1 failed\n");
    EXPECT_EQ(ReadBytes(done + ".orig"), Original);
    EXPECT_EQ(ReadBytes(done), MakePageBytes(Original, TPageLayout::Classic, "x"));
    EXPECT_EQ(ReadBytes(todo + ".orig"), Original);
    EXPECT_EQ(ReadBytes(todo), MakePageBytes(Original, TPageLayout::Classic, "x"));

    // Forced, the page is encrypted again, but a backup that exists is never replaced by a script page.
    const auto forced = RunProgram(Cli, {"encrypt", "-yq", "--force", "--in-place=.orig", done});
    EXPECT_EQ(forced.exitCode, 1);
    EXPECT_THAT(forced.err, HasSubstr("it is never replaced by a script page"));
    EXPECT_EQ(ReadBytes(done + ".orig"), Original);
    EXPECT_EQ(ReadBytes(done), MakePageBytes(Original, TPageLayout::Classic, "x"));
}

struct ServerCase {
    std::string name;
    std::string bytes;
    std::string refusedTag;  // empty: written
    std::string warning;     // for a written page: the rest of its warning line after the path, or empty
};

// A server runs every tag in a page named as its script, and only "<?php" in any other page: a template shown
// in a <pre> of a documentation page is text, and refusing it stopped a whole site's run.
TEST_F(PageRefusal, ServerCodeIsJudgedAsAServerRunsIt)
{
    const std::string kept =
        ", which a server runs only in a server page (.php, .asp, .jsp...); it is encrypted as text\n";
    const std::vector<ServerCase> cases = {
        {"docs.html", "<p>x</p>\n<pre>_.template(\"<%= data.answer %>\")</pre>\n", "", ":2: holds <%" + kept},
        {"page.htm", "<p><?= $x ?></p>", "", ":1: holds <?=" + kept},
        {"tags.HTML", "<jsp:include page=\"a\"/>\n<p><?PHP echo 1; ?></p>", "<?php", ""},
        {"x.html", "a\n<% x %>\n<?php echo 1; ?>", "<?php", ""},
        {"app.php", "<p><?= $x ?></p>", "<?=", ""},
        {"app.ASPX", "<p>\n<% x %></p>", "<%", ""},
        {"view.jsp", "<jsp:include page=\"a\"/>", "<jsp:", ""},
        {"plain.php", "<p>no code at all</p>", "", ""},
    };
    for (const ServerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = Input(c.name, c.bytes);
        const auto run = RunProgram(Cli, {"encrypt", "-y", "--layout", "modern", "-o", out, page});
        if (c.refusedTag.empty()) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, OutputPathOf(out, c.name) + "\n");
            EXPECT_EQ(run.err, c.warning.empty() ? "" : "vantrell-cli: warning: " + ShownPathOf(page) + c.warning);
        } else {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, "vantrell-cli: Refusing to encrypt " + ShownPathOf(page) +
                                   ": it holds server-side code (" + c.refusedTag +
                                   "), which its script page would show to every visitor; --force encrypts it "
                                   "anyway\n");
            EXPECT_FALSE(fs::exists(out + "/" + c.name));
        }
    }
}

// One line per reason after the run, naming the first pages and how many more; none for a page kept or refused.
TEST_F(PageRefusal, WarningsComeOncePerReasonForWrittenPagesOnly)
{
    std::vector<std::string> args = {"encrypt", "-k", "-o", out};
    std::vector<std::string> pages;
    for (const std::string name : {"a", "b", "c", "d", "e"})
        pages.push_back(Input(name + ".html", "<!DOCTYPE html><p>" + name + "</p>"));
    args.insert(args.end(), pages.begin(), pages.end());
    const std::string kept = Input("kept.html", "<!DOCTYPE html><p>kept</p>");
    WriteBytes(out + "/kept.html", "older");
    const std::string refused = Input("refused.html", "<!DOCTYPE html><?php x ?>");
    const std::string gbk = Input("gbk.html", "<!DOCTYPE html><p>\xC4\xE3</p>\n<% x %>");
    args.insert(args.end(), {kept, refused, gbk});

    const auto run = RunProgram(Cli, args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "kept: " + OutputPathOf(out, "kept.html") + "\n"
              "vantrell-cli: warning: 6 pages (" + ShownPathOf(pages[0]) + ", " + ShownPathOf(pages[1]) + ", " +
                  ShownPathOf(pages[2]) +
                  " and 3 more): their classic pages lose the DOCTYPE, so a browser shows them in quirks mode, unlike the "
                  "originals; --layout modern keeps them as they are\n"
              "vantrell-cli: warning: " + ShownPathOf(gbk) + ": it declares no character set and is not UTF-8, "
              "and its bytes do "
              "not show which: taken for gbk, the default; a browser guesses the set of its classic page by itself "
              "and may guess another than for the original, showing the characters garbled (--layout modern "
              "declares the set); if the set is wrong, name it with --charset or declare it in the page (<meta "
              "charset=...>)\n"
              "vantrell-cli: warning: " + ShownPathOf(gbk) + ":2: holds <%, which a server runs only in a server page "
              "(.php, "
              ".asp, .jsp...); it is encrypted as text\n"
              "vantrell-cli: Refusing to encrypt " + ShownPathOf(refused) + ": it holds server-side code (<?php), "
              "which its "
              "script page would show to every visitor; --force encrypts it anyway\n"
              "vantrell-cli: 6 written, 1 kept, 1 failed\n");
}

} // namespace
} // namespace vantrell
