// SPDX-License-Identifier: MIT
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ProcessRunner.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;
using namespace test;

// Defined by a macro at compile time. The companion runs as a separate process, so it inherits the
// umask and descriptor limit that some tests below change around a run.
const std::string Cli = VANTRELL_CLI_PATH;

// Every file under `root` by its path there; a link shows as where it points, never as what it names.
std::map<std::string, std::string> TreeOf(const std::string& root)
{
    namespace fs = std::filesystem;
    // Folders get a trailing slash and no content, so an empty folder still counts when two trees
    // are compared and cannot be mistaken for an empty file.
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = it->path().lexically_relative(root).string();
        // The link test has to come first: is_directory() and reading both follow a link, and the
        // target's content would then appear as part of the tree. The iterator itself does not
        // enter linked folders by default.
        if (it->is_symlink())
            tree[relative] = "link to " + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            tree[relative + "/"] = "";
        else
            tree[relative] = ReadBytes(it->path().string());
    }
    return tree;
}

// Line ends as a classic round trip gives them back: each one CR LF, the last line too.
std::string ClassicTextForm(const std::string& text)
{
    // For example "a\rb\r\nc" becomes "a\r\nb\r\nc\r\n": the lone CR and the missing last line end
    // are both made CR LF, and the pair already there stays one line end.
    std::string form;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // Steps over the LF of a CR LF pair, which would otherwise be counted again and give
            // an empty line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            form += "\r\n";
        } else {
            form += text[i];
        }
    }
    // Empty text stays empty; a line end is added only where there is a last line to close.
    if (!form.empty() && !form.ends_with("\r\n"))
        form += "\r\n";
    return form;
}

// Builds a small site on disk for each test. site is derived from temp, so temp must be declared
// before it. The outside folder lies beside the site, not in it, which makes the link to it lead
// out of the tree.
class Site : public ::testing::Test {
protected:
    TTempDir temp;
    std::string site = temp / "site";

    // Nested folders, pages of one name in several folders, an image, a version-control folder, a hidden one
    // that is part of the web, a link that leads out.
    void SetUp() override
    {
        // mkdir makes one level at a time, so a parent has to be listed before its children.
        for (const char* folder : {"site", "site/blog", "site/blog/2026", "site/img", "site/.git", "site/.well-known",
                                   "site/empty", "outside"})
            ASSERT_EQ(::mkdir((temp / folder).c_str(), 0755), 0);
        // Has text beyond ASCII and no final line end. The classic round trip adds that line end;
        // the modern one must give back these exact bytes.
        WriteBytes(temp / "site/index.html", "<!DOCTYPE html>\n<title>top</title>\n<p>\xE4\xB8\xAD\xE6\x96\x87</p>");
        WriteBytes(temp / "site/blog/index.html", "<p>blog</p>\r\n<p>two</p>\r\n");
        // A lone CR within the text, the line end that a conversion looking only for LF would
        // miss.
        WriteBytes(temp / "site/blog/2026/index.htm", "<p>old style\rline</p>\n");
        WriteBytes(temp / "site/blog/2026/post.XHTML", "<p>upper-case ending</p>\n");
        // The length is given because the bytes contain zeros, at which a plain literal would end:
        // 8 of signature, 4 of length and 4 of IHDR make 16. The line ends among them would show
        // if a copy were treated as text.
        WriteBytes(temp / "site/img/logo.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        WriteBytes(temp / "site/style.css", "p { color: red }\n");
        WriteBytes(temp / "site/.htaccess", "Options -Indexes\n");
        WriteBytes(temp / "site/.git/HEAD", "ref: refs/heads/main\n");
        WriteBytes(temp / "outside/secret.html", "<p>not part of the site</p>\n");
        WriteBytes(temp / "site/.well-known/security.txt", "Contact: mailto:web@example.org\n");
        // A relative target is resolved from the folder holding the link, so it leads from site to
        // the outside folder beside it.
        ASSERT_EQ(::symlink("../outside/secret.html", (temp / "site/leak.html").c_str()), 0);
    }

    // The site as a round trip must give it back: no version-control folder, no link out of the tree.
    std::map<std::string, std::string> Expected(bool classic)
    {
        // Read from the disk at the time of the call, so files a test added to the site are
        // included. The empty folder stays in the map, which means that a successful round trip
        // has to bring it over.
        std::map<std::string, std::string> tree = TreeOf(site);
        tree.erase(".git/");
        tree.erase(".git/HEAD");
        tree.erase("leak.html");
        // Only the four pages pass through the layout. style.css and the other copies have bare LF
        // line ends and must keep them.
        if (classic)
            for (const char* page : {"index.html", "blog/index.html", "blog/2026/index.htm", "blog/2026/post.XHTML"})
                tree[page] = ClassicTextForm(tree[page]);
        return tree;
    }
};

TEST_F(Site, EncryptedTreeDecryptsBackToTheSite)
{
    for (const std::string layout : {"classic", "modern"}) {
        const std::string enc = temp / ("enc-" + layout);
        const std::string dec = temp / ("dec-" + layout);
        const TRunResult encrypted = RunProgram(Cli, {"encrypt", "-r", "--layout", layout, "-o", enc, site});
        ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err;
        EXPECT_THAT(encrypted.err, HasSubstr("skipped: " + site + "/leak.html (link out of the tree)"));
        EXPECT_THAT(encrypted.out, HasSubstr(enc + "/blog/2026/index.htm\n"));
        // The real run names what it leaves out, as the dry run does.
        EXPECT_THAT(encrypted.err, HasSubstr("skipped: " + site + "/.git (version-control folder)"));
        EXPECT_THAT(encrypted.out, HasSubstr(enc + "/.well-known/security.txt\n"));
        EXPECT_THAT(encrypted.out, HasSubstr(enc + "/img/logo.png\n"));  // copies are listed as written
        // Pages are script pages, other files the very bytes.
        EXPECT_NE(ReadBytes(enc + "/blog/index.html"), ReadBytes(site + "/blog/index.html"));
        EXPECT_EQ(ReadBytes(enc + "/img/logo.png"), ReadBytes(site + "/img/logo.png"));
        EXPECT_EQ(ReadBytes(enc + "/style.css"), ReadBytes(site + "/style.css"));

        // No layout is given to decrypt: it has to be recognised from the pages themselves.
        const TRunResult decrypted = RunProgram(Cli, {"decrypt", "-r", "-o", dec, enc});
        ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err;
        // Comparing the whole trees catches a file too many as well as one missing or changed.
        EXPECT_EQ(TreeOf(dec), Expected(layout == "classic")) << layout;
    }
}

// A folder is made only for what is written into it: a run that fails before writing leaves none, and one that
// goes on past failures leaves no folder that only failed files were for.
TEST_F(Site, FoldersAreMadeOnlyForWhatIsWritten)
{
    // The site is locked with the first password and opened with the second, so that the pages
    // fail while the other files, copied as they are, can still be handled.
    const std::string password = temp / "password";
    const std::string wrong = temp / "wrong";
    WriteBytes(password, "correct horse\n");
    WriteBytes(wrong, "battery staple\n");
    const std::string locked = temp / "locked";
    const TRunResult encrypted =
        RunProgram(Cli, {"encrypt", "-r", "-q", "--layout", "locked", "--password-file", password, "-o", locked, site});
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err;

    const std::string out = temp / "out";
    // err is a part of the message that tells the intended failure from another that also ends in
    // exit code 1.
    struct TCase {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<TCase> cases = {
        {"a missing input", {"encrypt", "-o", out, site + "/nope.html"}, "Cannot open file " + site + "/nope.html"},
        {"a wrong password", {"decrypt", "-r", "--password-file", wrong, "-o", out, locked}, "Wrong password"},
        {"no password", {"decrypt", "-r", "-o", out, locked}, "no password was given"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TRunResult run = RunProgram(Cli, c.args);
        // Exit code 1 is for a run that failed at its work; a command line refused beforehand
        // gives 2.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.err, HasSubstr(c.err));
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(std::filesystem::exists(out)) << "a failed run left its output folder";
        // Cleans up even when the check above failed, so that one bad case does not make the
        // following ones fail as well.
        std::filesystem::remove_all(out);
    }

    // Past every page's failure: the other files are copied, and only their folders are made.
    const TRunResult run = RunProgram(Cli, {"decrypt", "-r", "-k", "--password-file", wrong, "-o", out, locked});
    EXPECT_EQ(run.exitCode, 1);
    // With -k the run goes on after the wrong password, and files that need no password arrive
    // whole.
    EXPECT_EQ(ReadBytes(out + "/img/logo.png"), ReadBytes(site + "/img/logo.png"));
    EXPECT_TRUE(std::filesystem::exists(out + "/.well-known/security.txt"));
    // The files under blog are all pages, so none of them could be opened and nothing calls for
    // the folder.
    EXPECT_FALSE(std::filesystem::exists(out + "/blog")) << "a folder of failed pages only was made";
    // The empty folder is not carried over by this run, unlike in the round trip where no page
    // failed.
    EXPECT_FALSE(std::filesystem::exists(out + "/empty"));
}

TEST_F(Site, OutputInsideTheSiteIsRefusedBeforeAnythingIsWritten)
{
    // The site itself, a folder in it, and a path that leads there only once ".." is resolved,
    // which comparing the paths as plain text would not handle.
    for (const std::string& output : {site, site + "/enc", site + "/img/../enc"}) {
        // The harmless folder comes first among the inputs. Its page must not be written before
        // the site, named after it, has been checked as well.
        const TRunResult run = RunProgram(Cli, {"encrypt", "-r", "-o", output, temp / "outside", site});
        EXPECT_EQ(run.exitCode, 2) << output;
        EXPECT_THAT(run.err, HasSubstr("lies inside the input folder '" + site + "'")) << output;
        EXPECT_FALSE(std::filesystem::exists(site + "/enc")) << output;
    }
    // The same command with the output beside the site passes, so the refusals above come from
    // where the output lies.
    EXPECT_EQ(RunProgram(Cli, {"encrypt", "-r", "-o", temp / "enc", site}).exitCode, 0);
}

TEST_F(Site, PagesAreChosenByExtIncludeAndExcludeAndOthersCopiedUnlessPagesOnly)
{
    // listing is what the dry run prints, with the output folder cut from the paths and "|" in
    // place of line ends.
    struct TCase {
        std::vector<std::string> options;
        std::string listing;
    };
    // "write" marks a page to be encrypted, "copy" a file taken over unchanged. --ext replaces the
    // usual endings and takes them with or without a dot, so "css,.htm" drops index.html.
    // --include adds to them instead, and --exclude turns a page into a copy, which --pages-only
    // then leaves out. A pattern without a slash, like index.*, matches in subfolders too.
    const std::vector<TCase> cases = {
        {{}, "copy .htaccess|copy .well-known/security.txt|write blog/2026/index.htm|write blog/2026/post.XHTML|"
             "write blog/index.html|copy img/logo.png|write index.html|copy style.css|"},
        {{"--pages-only"}, "write blog/2026/index.htm|write blog/2026/post.XHTML|write blog/index.html|"
                           "write index.html|"},
        {{"--ext", "css,.htm", "--pages-only"}, "write blog/2026/index.htm|write style.css|"},
        {{"--include", "*.css", "--exclude", "blog/**", "--pages-only"}, "write index.html|write style.css|"},
        {{"--exclude", "index.*"}, "copy .htaccess|copy .well-known/security.txt|copy blog/2026/index.htm|"
                                   "write blog/2026/post.XHTML|copy blog/index.html|copy img/logo.png|"
                                   "copy index.html|copy style.css|"},
        // Globs match in any case, as endings do; one naming a folder takes in its tree, copied as it is.
        {{"--exclude", "*.xhtml", "--pages-only"}, "write blog/2026/index.htm|write blog/index.html|"
                                                   "write index.html|"},
        {{"--exclude", "blog", "--pages-only"}, "write index.html|"},
        {{"--exclude", "blog/2026"}, "copy .htaccess|copy .well-known/security.txt|copy blog/2026/index.htm|"
                                     "copy blog/2026/post.XHTML|write blog/index.html|copy img/logo.png|"
                                     "write index.html|copy style.css|"},
    };
    const std::string enc = temp / "enc";
    for (const TCase& c : cases) {
        std::vector<std::string> args = {"encrypt", "-r", "--dry-run", "-o", enc};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(site);
        const TRunResult run = RunProgram(Cli, args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string listing = run.out;
        // Cuts the output folder wherever it occurs, so the expected text need not contain the
        // temporary path. The extra 1 is the slash after it.
        for (std::size_t at; (at = listing.find(enc + "/")) != std::string::npos;)
            listing.erase(at, enc.size() + 1);
        std::replace(listing.begin(), listing.end(), '\n', '|');
        EXPECT_EQ(listing, c.listing) << ::testing::PrintToString(c.options);
        EXPECT_FALSE(std::filesystem::exists(enc)) << "a dry run writes nothing";
    }
}

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    // The assertion does not stop the function, since an ASSERT cannot be used where a value is
    // returned. info starts as zeros, so a missing file gives mode 0, which none of the callers
    // expects.
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Drops the file type and keeps the permission bits along with set-user-ID, set-group-ID and
    // sticky.
    return info.st_mode & 07777;
}

// Who may read a file stays as it was: a new output takes its input's bits less the umask, as cp does; a backup
// and a page replaced in place keep the page's bits exactly.
TEST_F(Site, OutputsKeepTheirInputsPermissionBits)
{
    // Two copies and two pages, so both ways of writing an output are covered, with modes that the
    // two masks affect differently.
    const std::vector<std::pair<std::string, mode_t>> files = {
        {"secret.txt", 0600}, {"private.html", 0600}, {"run.cgi", 0755}, {"blog/index.html", 0640}};
    for (const auto& [name, mode] : files) {
        WriteBytes(site + "/" + name, "<p>" + name + "</p>\n");
        // Set after writing, as the umask in force when the file is created could already have
        // removed bits.
        ASSERT_EQ(::chmod((site + "/" + name).c_str(), mode), 0);
    }
    // With 022 the modes stay as they are, since none has a write bit for group or others. With
    // 077 the script's 0755 becomes 0700 and the page's 0640 becomes 0600.
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        // to_string writes the mask in decimal, so the folders are enc-18 and enc-63. Separate
        // ones make both runs create their files anew.
        const std::string enc = temp / ("enc-" + std::to_string(mask));
        const mode_t previous = ::umask(mask);  // the companion inherits it
        const TRunResult run = RunProgram(Cli, {"encrypt", "-r", "-q", "-o", enc, site});
        ::umask(previous);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (const auto& [name, mode] : files)
            EXPECT_EQ(ModeOf(enc + "/" + name), mode & ~mask) << name;
    }

    const mode_t previous = ::umask(077);
    const TRunResult run = RunProgram(Cli, {"encrypt", "-r", "-q", "--in-place=.orig", site});
    ::umask(previous);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Only the pages are looked at, since in place the other two files are not replaced and get no
    // backup.
    for (const std::string page : {"private.html", "blog/index.html"}) {
        const mode_t mode = page == "private.html" ? 0600 : 0640;
        EXPECT_EQ(ModeOf(site + "/" + page + ".orig"), mode) << page << ": the backup";
        EXPECT_EQ(ModeOf(site + "/" + page), mode) << page << ": the page replaced";
    }
}

TEST_F(Site, CopiesMeetTheOverwriteQuestionLikePages)
{
    const std::string enc = temp / "enc";
    ASSERT_EQ(RunProgram(Cli, {"encrypt", "-r", "-o", enc, site}).exitCode, 0);
    // Makes this one output differ from what the run would write, so there is something to lose by
    // overwriting.
    WriteBytes(enc + "/style.css", "edited by hand");
    TRunResult run = RunProgram(Cli, {"encrypt", "-r", "-o", enc, site});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.err, HasSubstr("kept: " + enc + "/style.css\n"));
    // The pages and the other copies are not listed either: an output that is already up to date
    // is not written again.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(enc + "/style.css"), "edited by hand");
    // -y answers the question beforehand, and the edited copy gives way to the site's file.
    run = RunProgram(Cli, {"encrypt", "-r", "-y", "-o", enc, site});
    EXPECT_THAT(run.out, HasSubstr(enc + "/style.css\n"));
    EXPECT_EQ(ReadBytes(enc + "/style.css"), ReadBytes(site + "/style.css"));
}

TEST_F(Site, InPlaceReplacesEachPageAndKeepsTheOldOneUnderASuffix)
{
    const std::string page = site + "/blog/index.html";
    const std::string original = ReadBytes(page);
    const std::string css = ReadBytes(site + "/style.css");
    // Without a suffix no backup is made, with one the old page is kept. The first round decrypts
    // the page in place at its end, which gives the second round its plain page back.
    for (const std::string suffix : {"", ".orig"}) {
        const std::string option = suffix.empty() ? "--in-place" : "--in-place=" + suffix;
        const TRunResult dry = RunProgram(Cli, {"encrypt", "-r", "--dry-run", option, site});
        // The dry run must announce a backup exactly when a suffix is given, and must leave the
        // page alone in both rounds.
        EXPECT_EQ(dry.out.find("backup " + page + suffix + "\n") != std::string::npos, !suffix.empty()) << dry.out;
        EXPECT_EQ(ReadBytes(page), original);

        const TRunResult run = RunProgram(Cli, {"encrypt", "-r", "--layout", "modern", option, site});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_THAT(run.out, HasSubstr(page + "\n"));
        EXPECT_NE(ReadBytes(page), original);
        EXPECT_EQ(ReadBytes(site + "/style.css"), css) << "only pages are replaced";
        EXPECT_EQ(std::filesystem::exists(page + ".orig"), !suffix.empty());
        if (!suffix.empty()) {
            EXPECT_EQ(ReadBytes(page + ".orig"), original);
            // A second run would overwrite that backup: without a yes it is kept, and so is the page.
            const std::string encrypted = ReadBytes(page);
            // Nobody is at a terminal to say yes. The page must stay encrypted as well: replacing
            // it without saving the old one would break what the suffix promises.
            const TRunResult again = RunProgram(Cli, {"decrypt", option, page});
            EXPECT_THAT(again.err, HasSubstr("kept: " + page + "\n"));
            EXPECT_EQ(ReadBytes(page), encrypted);
            EXPECT_EQ(ReadBytes(page + ".orig"), original);
        }
        // No suffix here, so the .orig file of the second round is not in the way and the page is
        // replaced without a question.
        ASSERT_EQ(RunProgram(Cli, {"decrypt", "-r", "--in-place", site}).exitCode, 0);
        EXPECT_EQ(ReadBytes(page), original);
    }
}

TEST_F(Site, ProgressBarOnATerminalCountsFilesAndBytes)
{
    // A terminal on standard input with nothing typed. The output folder is new, so no overwrite
    // question waits for an answer.
    const TRunResult run = RunProgram(Cli, {"encrypt", "-r", "-o", temp / "enc", site}, {test::TStdin::Terminal, ""});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // What the run writes: the site less its version-control folder and the link out of it.
    std::size_t files = 0, bytes = 0;
    // Both totals come from the source files. Names ending in a slash are folders, which the bar
    // does not count.
    for (const auto& [path, content] : Expected(false))
        if (!path.ends_with('/')) {
            ++files;
            bytes += content.size();
        }
    const std::string count = std::to_string(files) + "/" + std::to_string(files);
    const std::string size = std::to_string(bytes) + "/" + std::to_string(bytes);
    EXPECT_THAT(run.err, HasSubstr("] 100% " + count + " files, " + size + " B"));
}

// Saves flushed together at the end must not hold a descriptor per folder until then.
TEST(SiteFolders, ATreeOfMoreFoldersThanDescriptorsIsWritten)
{
    TTempDir temp;
    const std::string site = temp / "site";
    ASSERT_EQ(::mkdir(site.c_str(), 0755), 0);
    // Twice the number of descriptors the companion will be allowed, so holding one open for each
    // folder until the end must fail.
    constexpr int Folders = 200;
    for (int i = 0; i < Folders; ++i) {
        const std::string folder = site + "/d" + std::to_string(i);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        WriteBytes(folder + "/index.html", "<p>" + std::to_string(i) + "</p>");
    }
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    // Only the soft limit is lowered. It may be raised again up to the hard one without special
    // rights, which restoring it after the run relies on.
    low.rlim_cur = Folders / 2;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);  // the companion inherits it
    const TRunResult run = RunProgram(Cli, {"encrypt", "-r", "-q", "-o", temp / "enc", site});
    ::setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // -q silences the progress, so text here would mean a warning or an error.
    EXPECT_EQ(run.err, "");
    // The folder with the highest number, d199, stands for those that would be left out if
    // descriptors ran short on the way.
    EXPECT_TRUE(std::filesystem::exists(temp / ("enc/d" + std::to_string(Folders - 1) + "/index.html")));
}

TEST(SiteUsage, InPlaceAndDryRunMisuseIsAUsageError)
{
    // In turn: in place together with an output folder, in place with no file, in place on
    // standard input, a dry run writing to standard output, no workers at all, and a list of
    // endings with nothing in it.
    const std::vector<std::vector<std::string>> cases = {
        {"encrypt", "--in-place", "-o", "out", "a.html"},
        {"encrypt", "--in-place"},
        {"encrypt", "--in-place", "-"},
        {"encrypt", "--dry-run", "-o", "-", "-"},
        {"encrypt", "-j", "0", "-o", "out", "a.html"},
        {"encrypt", "--ext", ",", "-o", "out", "a.html"},
    };
    for (const auto& args : cases) {
        const TRunResult run = RunProgram(Cli, args);
        // A missing input file ends in exit code 1, so 2 shows that the command line was refused
        // before a.html was looked for.
        EXPECT_EQ(run.exitCode, 2) << ::testing::PrintToString(args) << run.err;
    }
}

} // namespace
} // namespace vantrell
