// SPDX-License-Identifier: MIT
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OutputPath.h"
#include "SiteWalk.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using test::TTempDir;
using test::WriteBytes;

// Checks how a run's inputs become jobs, from single globs up to walks over a folder tree on disk.
// The plain tests feed tables of paths to MatchGlob and IsPagePath and compare composed output
// paths as text. The fixture tests build a small site with links and version-control folders, then
// compare the jobs, folders and skips that WalkInputs returns. Job order is part of what is
// checked, so some assertions pick a job or skip by its index.
TEST(SiteWalk, GlobsMatchNamesOrPathsAndStarsStopAtAFolderUnlessDoubled)
{
    struct TCase {
        std::string glob, path;
        bool matches;
    };
    const std::vector<TCase> cases = {
        {"*.php", "index.php", true},
        {"*.php", "sub/deep/index.php", true},  // no "/": the name alone
        {"*.php", "index.php.bak", false},
        {"index.?tm", "a/index.htm", true},
        {"index.?tm", "index.tm", false},
        {"vendor/*.html", "vendor/a.html", true},
        {"vendor/*.html", "vendor/x/a.html", false},
        {"vendor/*.html", "sub/vendor/a.html", false},  // a "/" anchors at the walked folder
        {"vendor/**", "vendor/x/y/a.html", true},
        {"**/vendor/*.html", "sub/vendor/a.html", true},
        {"**/vendor/*.html", "vendor/a.html", true},
        {"/top.html", "top.html", true},
        {"a?b", "a/b", false},
        {"[a-c]*.html", "b1.html", true},
        {"[!a-c]*.html", "b1.html", false},
        {"[!a-c]*.html", "d1.html", true},
        {"[.html", "[.html", true},  // an unclosed class stands for itself
        {"*", "", true},
        {"", "a", false},
        // Letters in any ASCII case, as page endings are.
        {"*.html", "docs/cr.HTML", true},
        {"INDEX.htm", "index.HTM", true},
        {"Docs/*.html", "docs/a.html", true},
        {"[a-c]*.html", "B1.html", true},
        {"[A-C]*.html", "b1.html", true},
        {"[!a-c]*.html", "B1.html", false},
        {"*.html", "a.htmx", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MatchGlob(c.glob, c.path), c.matches) << c.glob << " on " << c.path;
}

TEST(SiteWalk, PagesAreChosenByEndingInAnyCaseThenIncludeThenExclude)
{
    const TPageRules defaults;
    // Setting extensions replaces the default endings: under these rules index.html is no longer a
    // page.
    TPageRules php;
    php.extensions = {".php"};
    // An include adds to the default endings, so sub/other.html stays a page beside readme.txt. An
    // exclude beats both: keep.html is refused although its ending would do.
    TPageRules picked;
    picked.include = {"*.txt", "tpl/**"};
    picked.exclude = {"vendor/**", "keep.html"};
    TPageRules folders;
    folders.exclude = {"docs", "api/sub", "old/", "*.SHTML"};
    struct TCase {
        // A reference, so the rule sets above must outlive the table.
        const TPageRules& rules;
        std::string path;
        bool page;
    };
    const std::vector<TCase> cases = {
        {defaults, "index.html", true},
        {defaults, "a/INDEX.HTM", true},
        {defaults, "a/b.xhtml", true},
        {defaults, "ssi.shtml", true},
        {defaults, "logo.png", false},
        {defaults, "notes.html.orig", false},
        {defaults, ".html", false},  // an ending alone is no page name
        {defaults, "htm", false},
        {php, "index.php", true},
        {php, "index.html", false},
        {picked, "readme.txt", true},
        {picked, "tpl/a/b.inc", true},
        {picked, "vendor/lib.html", false},
        {picked, "sub/keep.html", false},
        {picked, "sub/other.html", true},
        {folders, "docs/index.html", false},  // a glob naming a folder takes in its tree
        {folders, "a/docs/deep/index.html", false},  // no "/": a folder of that name anywhere
        {folders, "docs.html", true},
        {folders, "api/sub/x/index.htm", false},
        {folders, "api/index.html", true},
        {folders, "sub/api/sub/index.html", true},  // a "/" anchors at the walked folder
        {folders, "old/index.html", false},
        {folders, "ssi.shtml", false},  // in any case
        {folders, "top.xhtml", true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsPagePath(c.path, c.rules), c.page) << c.path;
}

// Builds the tree afresh for each test. The member `site` is initialised from `temp`, so `temp`
// has to be declared first.
class SiteWalkTree : public ::testing::Test {
protected:
    TTempDir temp;
    std::string site = temp / "site";

    void SetUp() override
    {
        // mkdir makes one level only, so a parent must stand before its children in this list.
        for (const char* folder : {"site", "site/sub", "site/sub/deep", "site/.git", "site/.svn", "site/sub/.hg",
                                   "site/.well-known", "site/empty", "outside"})
            ASSERT_EQ(::mkdir((temp / folder).c_str(), 0755), 0);
        WriteBytes(temp / "site/index.html", "top");
        WriteBytes(temp / "site/sub/index.html", "sub");
        WriteBytes(temp / "site/sub/deep/index.html", "deep");
        // The length is given because the bytes end in a NUL, which a plain C string would drop;
        // the walk must later report all 5.
        WriteBytes(temp / "site/logo.png", std::string("\x89PNG\0", 5));
        WriteBytes(temp / "site/.htaccess", "hidden files are copied");
        WriteBytes(temp / "site/.git/config", "never walked");
        WriteBytes(temp / "site/.svn/entries", "never walked");
        WriteBytes(temp / "site/sub/.hg/store", "never walked");
        WriteBytes(temp / "site/.well-known/security.txt", "part of the web");
        WriteBytes(temp / "outside/secret.html", "secret");
        // A relative link target is resolved from the link's own folder, so this one climbs out of
        // site. The four links cover a file outside, a file inside, a folder inside and a name
        // that does not exist.
        ASSERT_EQ(::symlink("../outside/secret.html", (temp / "site/leak.html").c_str()), 0);
        ASSERT_EQ(::symlink("sub/index.html", (temp / "site/alias.html").c_str()), 0);
        ASSERT_EQ(::symlink("sub", (temp / "site/subdir").c_str()), 0);
        ASSERT_EQ(::symlink("nowhere.html", (temp / "site/dangling.html").c_str()), 0);
    }

    // Folds kind and output path into one string per job, in job order, so that one comparison
    // checks all three.
    static std::vector<std::string> Outputs(const TWalk& walk)
    {
        std::vector<std::string> outputs;
        for (const TJob& job : walk.jobs)
            outputs.push_back((job.kind == TJobKind::Page ? "page " : "copy ") + job.output);
        return outputs;
    }
};

TEST_F(SiteWalkTree, WalksInNameOrderIntoTheSameTreeAndNeverOutOfIt)
{
    // The input ends in "/" here; the paths checked below must still hold a single separator, as
    // in site + "/alias.html".
    const TWalk walk = WalkInputs({site + "/"}, "/out", {.recursive = true, .pagesOnly = false, .pages = {}}, TPathRules::Posix);
    // A folder is walked at its own name's place among the files: "deep" sorts before
    // "index.html", so sub/deep/index.html comes ahead of sub/index.html.
    const std::vector<std::string> expected = {
        "copy /out/.htaccess",          "copy /out/.well-known/security.txt", "page /out/alias.html",
        "page /out/index.html",         "copy /out/logo.png",                 "page /out/sub/deep/index.html",
        "page /out/sub/index.html",
    };
    EXPECT_EQ(Outputs(walk), expected);
    EXPECT_EQ(walk.jobs[2].input, site + "/alias.html");
    // That is "sub", 3 bytes; the link's own size would be 14, the length of "sub/index.html".
    EXPECT_EQ(walk.jobs[2].size, 3u);  // the size of what the link names
    // Parents come before children, so the folders can be made in this order. The empty folder is
    // listed although no job writes into it.
    EXPECT_EQ(walk.folders,
              (std::vector<std::string>{"/out/.well-known", "/out/empty", "/out/sub", "/out/sub/deep"}));
    std::vector<std::string> skipped;
    for (const TSkipped& s : walk.skipped)
        skipped.push_back(s.path.substr(site.size() + 1) + ": " + s.reason);
    // A link to a folder is skipped even when it stays inside the tree, so the pages of sub are
    // not listed a second time under subdir.
    EXPECT_EQ(skipped, (std::vector<std::string>{".git: version-control folder", ".svn: version-control folder",
                                                 "dangling.html: dangling link", "leak.html: link out of the tree",
                                                 "sub/.hg: version-control folder", "subdir: link to a folder"}));
}

TEST_F(SiteWalkTree, NamedFilesKeepTheirOldPathsAndInPlaceTouchesPagesOnly)
{
    const std::string png = site + "/logo.png";
    TWalk walk = WalkInputs({png, site}, "/out", {}, TPathRules::Posix);
    // Without -r a folder is an input like any other, which the run then fails to open.
    EXPECT_EQ(Outputs(walk), (std::vector<std::string>{"page /out/logo.png", "page /out/site"}));

    // An empty output means in place: each job writes to the path it reads. Files that would only
    // be copied get no job, although pagesOnly is false, but logo.png is still a page job because
    // it is named.
    walk = WalkInputs({site, png}, "", {.recursive = true, .pagesOnly = false, .pages = {}}, TPathRules::Posix);
    for (const TJob& job : walk.jobs)
        EXPECT_EQ(job.input, job.output);
    EXPECT_EQ(Outputs(walk), (std::vector<std::string>{
                                 "page " + site + "/index.html",
                                 "page " + site + "/sub/deep/index.html", "page " + site + "/sub/index.html",
                                 "page " + png}));
    EXPECT_TRUE(walk.folders.empty());
    // A link inside the tree stays a link: the page it names is replaced where it lies.
    EXPECT_EQ(walk.skipped[2].path, site + "/alias.html");

    // Each input folder's contents land directly under /out, without the folder's own name:
    // sub/index.html becomes /out/index.html.
    walk = WalkInputs({site + "/.git", site + "/sub"}, "/out", {.recursive = true, .pagesOnly = true, .pages = {}},
                      TPathRules::Posix);
    // A version-control folder that is named is walked; --pages-only leaves its config out, as it is no page.
    EXPECT_EQ(Outputs(walk), (std::vector<std::string>{"page /out/deep/index.html", "page /out/index.html"}));
}

// Without sizes the walk takes each entry's kind from the listing instead of looking at it, and must see the
// same tree: the same jobs, folders and skips, a FIFO among them.
TEST_F(SiteWalkTree, WalkWithoutSizesSeesTheSameTree)
{
    // Neither a file, a folder nor a link, so both ways of finding an entry's kind must recognise
    // it as something to skip.
    ASSERT_EQ(::mkfifo((temp / "site/sub/pipe").c_str(), 0644), 0);
    const auto walkOf = [&](bool sizes) {
        return WalkInputs({site, site + "/logo.png"}, "/out",
                          {.recursive = true, .pagesOnly = false, .pages = {}, .sizes = sizes}, TPathRules::Posix);
    };
    const TWalk sized = walkOf(true);
    const TWalk unsized = walkOf(false);
    EXPECT_EQ(Outputs(unsized), Outputs(sized));
    EXPECT_EQ(unsized.folders, sized.folders);
    // Fatal on a mismatch, since the loop below indexes both lists by the length of one.
    ASSERT_EQ(unsized.skipped.size(), sized.skipped.size());
    for (std::size_t i = 0; i < sized.skipped.size(); ++i) {
        EXPECT_EQ(unsized.skipped[i].path, sized.skipped[i].path);
        EXPECT_EQ(unsized.skipped[i].reason, sized.skipped[i].reason);
    }
    // Equal lists alone would also pass if both walks dropped the FIFO without a word.
    EXPECT_NE(std::find_if(sized.skipped.begin(), sized.skipped.end(),
                           [](const TSkipped& s) { return s.reason == "not a regular file"; }),
              sized.skipped.end());
    ASSERT_EQ(sized.jobs.size(), unsized.jobs.size());
    for (std::size_t i = 0; i < sized.jobs.size(); ++i)
        EXPECT_EQ(unsized.jobs[i].input, sized.jobs[i].input);
    EXPECT_EQ(sized.jobs.back().size, 5u);  // logo.png, named
}

TEST_F(SiteWalkTree, OutputInsideAnInputFolderIsFound)
{
    ASSERT_EQ(::symlink(site.c_str(), (temp / "via").c_str()), 0);
    ASSERT_EQ(::mkdir((temp / "site2").c_str(), 0755), 0);
    struct TCase {
        std::string output;
        bool inside;
    };
    // Neither enc nor enc/new exists, so the answer must hold for an output folder that is yet to
    // be made.
    const std::vector<TCase> cases = {
        {site, true},
        {site + "/", true},
        {site + "/enc", true},
        {site + "/sub/../enc/new", true},
        {temp / "via/enc", true},  // through a link into the input
        {temp / "site2", false},   // a shared start of the name is not inside
        {temp / "enc", false},
        {temp / "outside", false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FindOutputInsideInput(c.output, {temp / "outside/secret.html", site}).has_value(), c.inside)
            << c.output;
    }
    // The result is the index of the input that holds the output: 1 for via, which is itself a
    // link, and not 0 for outside.
    EXPECT_EQ(FindOutputInsideInput(temp / "via/x", {temp / "outside", temp / "via"}), std::optional<std::size_t>{1});
}

TEST(SiteWalk, TreeOutputPathsUseTheSystemsSeparatorAndClashesFoldCaseOnWindows)
{
    EXPECT_EQ(ComposeTreeOutputPath("/out", "a/b/c.html", TPathRules::Posix), "/out/a/b/c.html");
    EXPECT_EQ(ComposeTreeOutputPath("C:\\out", "a/b/c.html", TPathRules::WindowsUtf8), "C:\\out\\a\\b\\c.html");
    // Jobs 0 and 2 differ only in the case of "A", with an unrelated job between them; the clash
    // is reported as the earlier index, then the later.
    const std::vector<TJob> jobs = {{"x/A.html", "out/A.html"}, {"y/b.html", "out/b.html"}, {"z/a.html", "out/a.html"}};
    EXPECT_FALSE(FindJobClash(jobs, TPathRules::Posix).has_value());
    EXPECT_EQ(FindJobClash(jobs, TPathRules::WindowsUtf8), (std::optional<std::pair<std::size_t, std::size_t>>{{0, 2}}));
}

} // namespace
} // namespace vantrell
