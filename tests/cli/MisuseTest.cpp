// SPDX-License-Identifier: MIT
// Misuse of the companion as a new user tries it, run as a real process: what is left on disk, what is printed,
// the exit status. Set VANTRELL_CLI to run the same table against another build of the companion.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CompanionFiles.h"
#include "ProcessRunner.h"
#include "PageFile.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace test;

// Runs the companion against files planted in a temporary tree, then compares its exit code, its
// two output streams and what is on disk with what was expected. Apart from the last two tests,
// each test loops over a table of cases whose rows share one tree, so a row must remove its
// traces, use its own folder, or count on what earlier rows left. Identity, Snapshot and ModeOf
// supply the disk side of the comparison: the first two are taken before and after a run, the
// third after it. Throughout, status 1 stands for a file that failed or was refused and 2 for a
// command line that was rejected as a whole.
std::string Cli()
{
    // An empty variable counts as unset, so exporting it with no value still runs the built-in
    // path. It is read again on each call.
    const char* other = std::getenv("VANTRELL_CLI");
    return other != nullptr && *other != '\0' ? other : VANTRELL_CLI_PATH;
}

// Type, inode and link text of what stands at `path`: equal before and after means it was left in place.
std::string Identity(const std::string& path)
{
    struct stat info {};
    // lstat looks at the link itself. With stat, a dangling link would come out as "absent" and a
    // link to a folder as that folder, so replacing either link could go unseen. Any failure of
    // the call, not just a missing file, gives "absent".
    if (::lstat(path.c_str(), &info) != 0)
        return "absent";
    // S_IFMT drops the permission bits, so a chmod alone does not change the result. The type is
    // printed in decimal: a folder, octal 040000, gives "16384:" and then its inode.
    std::string id = std::to_string(info.st_mode & S_IFMT) + ":" + std::to_string(info.st_ino);
    // A new link may be given the inode number of one just removed, so the text it points to is
    // compared as well.
    if (S_ISLNK(info.st_mode))
        id += "->" + std::filesystem::read_symlink(path).string();
    return id;
}

// Every regular file under `folder` with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    // The iterator does not descend into linked folders, and is_regular_file follows links, which
    // is why links are ruled out separately. Skipping everything but regular files also keeps
    // ReadBytes away from a FIFO, where opening for reading would wait for a writer. Empty folders
    // leave no entry, so callers that care about a new folder must test for it themselves.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && !entry.is_symlink())
            files[entry.path().string()] = ReadBytes(entry.path().string());
    return files;
}

// Leaves a socket file at the path with nothing listening on it. It returns void because the
// ASSERT macros need that, and so that it fits the make field of the table below; a failed ASSERT
// leaves this function, not the test that called it.
void MakeSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_GE(fd, 0);
    // Strictly less, because copy adds no terminator: the zeroed array must keep at least one zero
    // byte after the path.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    // bind is what creates the file, and it fails if something already stands at the path. Closing
    // the descriptor afterwards does not remove the file.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

// Follows links, and keeps the set-user-ID, set-group-ID and sticky bits along with the nine
// permission bits, so an unexpected special bit also makes a comparison fail.
mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Adds nothing to its base; it gives these tests their suite name and access to the base's folders
// and helpers.
class Misuse : public TCompanionFiles {};

// Anything at the output path that is not a file, or a link to one, gives no question and "Cannot create file",
// and stays as it was.
TEST_F(Misuse, OutputPathThatIsNoFileIsLeftInPlace)
{
    // How to plant the obstacle at a given path, and the reason expected after that path in the
    // error line.
    struct TCase {
        const char* name;
        std::function<void(const std::string& path)> make;
        std::string reason;
    };
    const std::string elsewhere = temp / "elsewhere";
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
    const std::vector<TCase> cases = {
        {"folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); }, "Is a directory"},
        {"link to a folder", [&](const std::string& p) { ASSERT_EQ(::symlink(elsewhere.c_str(), p.c_str()), 0); },
         "Is a directory"},
        {"dangling link", [&](const std::string& p) { ASSERT_EQ(::symlink((temp / "nothing").c_str(), p.c_str()), 0); },
         "A symbolic link to nothing"},
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "Not a regular file"},
        {"socket", MakeSocket, "Not a regular file"},
        {"link to a device", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/null", p.c_str()), 0); },
         "Not a regular file"},
    };
    const std::string input = Input("page.html", "<p>mine</p>\n");
    int row = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The planted objects are not removed, so each row gets a numbered folder of its own: the
        // first uses out/0/page.html, the second out/1/page.html.
        const std::string folder = out + "/" + std::to_string(row++);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        const std::string target = folder + "/page.html";
        c.make(target);
        const std::string before = Identity(target);

        // With --yes there is no question to stop at, so a failure here shows that consent to
        // overwrite does not extend to things that are not files.
        const auto yes = RunProgram(Cli(), {"encrypt", "--yes", "-o", folder, input});
        EXPECT_EQ(yes.exitCode, 1);
        EXPECT_EQ(yes.out, "");
        EXPECT_EQ(yes.err, "vantrell-cli: Cannot create file " + target + ": " + c.reason + "\n");
        EXPECT_EQ(Identity(target), before);

        // The answer "y" is ready on the terminal, so if the companion did ask, it would be told
        // to go ahead and the identity check below would have a chance to catch the damage.
        const auto atTerminal = RunProgram(Cli(), {"encrypt", "-o", folder, input}, {TStdin::Terminal, "y\n"});
        EXPECT_EQ(atTerminal.exitCode, 1);
        EXPECT_THAT(atTerminal.err, Not(HasSubstr("Overwrite?"))) << "asked about something it cannot replace";
        EXPECT_EQ(Identity(target), before);
        EXPECT_EQ(ReadBytes(input), "<p>mine</p>\n");
    }
}

// A replaced file keeps who may read it: its permission bits and group, plus the owner's write bit.
TEST_F(Misuse, ReplacedFileKeepsItsPermissionBitsAndGroup)
{
    struct TCase {
        mode_t oldMode, newMode;
    };
    // The new mode is the old one with 0200 added: 0400 becomes 0600 and 0444 becomes 0644, while
    // 0600, 0640 and 0660 already hold that bit and stay the same.
    const std::vector<TCase> cases = {{0600, 0600}, {0400, 0600}, {0640, 0640}, {0444, 0644}, {0660, 0660}};
    const std::string input = Input("page.html", "<p>x</p>\n");
    const std::string target = out + "/page.html";
    // Root may hand a file to any group; another user keeps the group it has.
    const gid_t group = ::geteuid() == 0 ? 65534 : ::getegid();
    for (const TCase& c : cases) {
        // to_string prints decimal, so a failure in the 0400 row is labelled 256.
        SCOPED_TRACE(std::to_string(c.oldMode));
        // The content goes in before the chmod, since a user other than root could not open a 0400
        // or 0444 file for writing afterwards.
        WriteBytes(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), c.oldMode), 0);
        // A user ID of -1 tells chown to leave the owner alone and change the group only.
        ASSERT_EQ(::chown(target.c_str(), static_cast<uid_t>(-1), group), 0);

        const auto run = RunProgram(Cli(), {"encrypt", "-y", "-o", out, input});

        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadBytes(target), MakeScriptPage(input).TextForm());
        EXPECT_EQ(ModeOf(target), c.newMode);
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_gid, group);
        // Each row must start from a newly created file, and the check after the loop needs the
        // target to be absent.
        ASSERT_EQ(::unlink(target.c_str()), 0);
    }
    // A new file gets the usual default.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The child process inherits the umask, so it has to be back in place by now; reading it above
    // meant setting it to 0 for a moment. With a umask of 022 the expected mode is 0644.
    ASSERT_EQ(RunProgram(Cli(), {"encrypt", "-o", out, input}).exitCode, 0);
    EXPECT_EQ(ModeOf(target), 0666 & ~mask);
}

// Two inputs with one output path: refused before anything is written, both named.
TEST_F(Misuse, SameOutputPathTwiceIsRefusedBeforeWriting)
{
    // The first and second fields are indexes into inputs, counted from 0, and pick the two paths
    // the message must name, in command-line order.
    struct TCase {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> inputs;
        std::size_t first, second;  // the clashing pair
    };
    // An output path is built from the input's file name without its folders, so site/index.html
    // and site/sub/index.html both lead to index.html in the output folder. In the decrypt row
    // other.html is at index 0 and does not clash, hence the pair 1 and 2.
    const std::vector<TCase> cases = {
        {"a site's index pages, --yes", {"encrypt", "--yes"}, {"site/index.html", "site/sub/index.html"}, 0, 1},
        {"asking", {"encrypt"}, {"site/index.html", "site/sub/index.html"}, 0, 1},
        {"decrypt, with another file first", {"decrypt", "-y"}, {"other.html", "a/page.html", "b/page.html"}, 1, 2},
        {"the same file twice", {"encrypt", "-y"}, {"other.html", "other.html"}, 0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-o", out});
        std::vector<std::string> paths;
        for (const std::string& name : c.inputs) {
            paths.push_back(Input(name, "<p>" + name + "</p>\n"));
            args.push_back(paths.back());
        }
        const std::string fresh = temp / "never-made";
        WriteBytes(out + "/page.html", "old page");
        // Taken once the inputs and the old page are in place, so a single comparison after both
        // runs covers the two of them.
        const auto before = Snapshot(temp.Path());

        const auto run = RunProgram(Cli(), args);
        std::vector<std::string> alsoNew = args;
        // Swaps the one argument equal to the output folder for a path that does not exist. The
        // inputs are longer paths and are left alone, so the second run differs in its output
        // folder alone.
        std::replace(alsoNew.begin(), alsoNew.end(), out, fresh);
        const auto intoNew = RunProgram(Cli(), alsoNew);

        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr("'" + paths[c.first] + "' and '" + paths[c.second] + "'"));
        EXPECT_THAT(run.err, HasSubstr("\nTry 'vantrell-cli --help'\n"));
        EXPECT_EQ(Snapshot(temp.Path()), before) << "something was written";
        EXPECT_EQ(intoNew.exitCode, 2);
        // Snapshot lists files, so a folder that was made and left empty would pass the check
        // above; this one catches it.
        EXPECT_FALSE(std::filesystem::exists(fresh)) << "the output folder was made for a refused run";
    }
}

// What the companion prints and returns for files it keeps, fails on or refuses, and for output folders to make.
TEST_F(Misuse, HonestOutputAndStatus)
{
    const std::string page = Input("page.html", "<p>page</p>\n");
    const std::string other = Input("other.html", "<p>other</p>\n");
    const std::string php = Input("shop.html", "<p><?php echo $price; ?></p>\n");
    const std::string missing = in + "/missing.html";
    // A folder named like a page, so its name alone would not give it away.
    const std::string folderInput = in + "/folder.html";
    ASSERT_EQ(::mkdir(folderInput.c_str(), 0755), 0);
    const std::string fifo = in + "/fifo.html";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string aFile = Input("plain-file", "x");
    const std::string kept = out + "/page.html";
    // Two levels that do not exist yet, for the row that expects missing parents to be made too.
    const std::string deep = temp / "new/deeper";
    const std::string refusal = ": it holds server-side code (<?php), which its script page would show to every "
                                "visitor; --force encrypts it anyway\n";

    struct TCase {
        const char* name;
        std::vector<std::string> args;
        int exit;
        std::string out, err;
    };
    // The order of the rows matters, because they share the folders. The row that makes the deep
    // folder leaves other.html there, so later rows that write it again pass -y. The --keep-going
    // row adds page.html, which lets the -n row find both files and keep them. The --force row
    // writes the shop.html that the last row decrypts.
    const std::vector<TCase> cases = {
        {"a kept file is not listed as written", {"encrypt", "-o", out, page}, 0, "", "kept: " + kept + "\n"},
        {"--quiet hides a kept file", {"encrypt", "-q", "-o", out, page}, 0, "", ""},
        {"written after --yes", {"encrypt", "-yq", "-o", out, other}, 0, "", ""},
        {"a missing input", {"encrypt", "-o", out, missing}, 1, "",
         "vantrell-cli: Cannot open file " + missing + ": No such file or directory\n"},
        {"a folder as input is a usage error without -r", {"encrypt", "-o", out, folderInput}, 2, "",
         "vantrell-cli: " + folderInput + " is a folder: add -r to walk it\nTry 'vantrell-cli --help'\n"},
        {"decrypt of a plain page", {"decrypt", "-o", deep, page}, 1, "",
         "vantrell-cli: File " + page + " is not a script page.\n"},
        {"a FIFO as input", {"encrypt", "-o", out, fifo}, 1, "",
         "vantrell-cli: Cannot open file " + fifo + ": Not a regular file\n"},
        {"an output folder that does not exist is made, parents too", {"encrypt", "-o", deep, other}, 0,
         deep + "/other.html\n", ""},
        {"an output folder under a file", {"encrypt", "-o", aFile + "/sub", other}, 1, "",
         "vantrell-cli: Cannot create folder " + aFile + "/sub: Not a directory\n"},
        {"server-side code is refused", {"encrypt", "-o", deep, php}, 1, "",
         "vantrell-cli: Refusing to encrypt " + php + refusal},
        {"the first failure ends the run", {"encrypt", "-o", deep, "-y", other, missing, php, page}, 1,
         deep + "/other.html\n", "vantrell-cli: Cannot open file " + missing + ": No such file or directory\n"},
        {"--keep-going reports every failure and ends with a summary",
         {"encrypt", "--keep-going", "-o", deep, "-y", missing, other, php, page}, 1,
         deep + "/other.html\n" + deep + "/page.html\n",
         "vantrell-cli: Cannot open file " + missing + ": No such file or directory\n"
         "vantrell-cli: Refusing to encrypt " + php + refusal +
         "vantrell-cli: 2 written, 0 kept, 2 failed\n"},
        {"--keep-going with nothing failed", {"encrypt", "-k", "-o", deep, "-n", other, page}, 0, "",
         "kept: " + deep + "/other.html\nkept: " + deep + "/page.html\nvantrell-cli: 0 written, 2 kept, 0 failed\n"},
        {"--force encrypts server-side code", {"encrypt", "--force", "-o", deep, php}, 0, deep + "/shop.html\n", ""},
        {"decrypt takes what --force wrote", {"decrypt", "-o", temp / "back", deep + "/shop.html"}, 0,
         temp / "back/shop.html\n", ""},
    };
    // Stands at the output path before the first row, so that the rows sending page.html to this
    // folder have something to keep. It is checked after every row.
    WriteBytes(kept, "old page");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto inputs = Snapshot(in);

        const auto run = RunProgram(Cli(), c.args);

        EXPECT_EQ(run.exitCode, c.exit);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(Snapshot(in), inputs) << "an input changed";
        EXPECT_EQ(ReadBytes(kept), "old page");
    }
    // Relies on the last two rows having run. The input ended in a bare newline, and the round
    // trip through encrypt and decrypt gives it back as a carriage return and newline.
    EXPECT_EQ(ReadBytes(temp / "back/shop.html"), "<p><?php echo $price; ?></p>\r\n");
}

// Runs each text twice, as a named file and through standard input, because the verdict depends on
// the page's name. A refused file is then run again with -f, which must give the normal script
// page and leave the input alone.
TEST_F(Misuse, ServerSideCodeIsRefusedByEncryptUnlessForced)
{
    struct TCase {
        std::string text;
        std::string tag;   // empty: not server-side code
        std::string name;  // a server runs every tag in a page of such a name, and only <?php in any other
    };
    // The expected tag is in lower case even where the page has <?PHP, so matching ignores case
    // while the message does not repeat the page's spelling. The last three rows look similar to
    // server tags, such as an XML declaration or a lone "<" before a space, and must be accepted.
    const std::vector<TCase> cases = {
        {"<?php echo 1; ?>", "<?php", "page.html"},
        {"<p>\n<?PHP echo 1; ?>\n</p>", "<?php", "page.html"},
        {"<title><?= $title ?></title>", "<?=", "page.php"},
        {"<% Response.Write(1) %>", "<%", "page.asp"},
        {"<jsp:include page=\"x.jsp\"/>", "<jsp:", "page.jsp"},
        {"<?xml version=\"1.0\"?><p>fine</p>", "", "page.html"},
        {"<p>1 < 2, 50% off, <b>?</b></p>", "", "page.html"},
        {"<p>JSP: not a tag</p>", "", "page.html"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string input = Input(c.name, c.text);
        const std::string target = out + "/" + c.name;
        // Several rows use the name page.html. Output left by an earlier row would turn this run
        // into an overwrite and make the check that nothing was written fail.
        std::filesystem::remove(target);

        const auto run = RunProgram(Cli(), {"encrypt", "-o", out, input});
        const auto streamed = RunProgram(Cli(), {"encrypt", "-o", "-", "-"}, {TStdin::Pipe, c.text});

        if (c.tag.empty()) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(streamed.exitCode, 0) << streamed.err;
            // What follows concerns refused texts; an accepted one has nothing to force.
            continue;
        }
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.err, HasSubstr("server-side code (" + c.tag + ")"));
        EXPECT_FALSE(std::filesystem::exists(target));
        // Standard input has no name: only what a server runs anywhere is refused.
        EXPECT_EQ(streamed.exitCode, c.tag == "<?php" ? 1 : 0);
        if (c.tag == "<?php") {
            EXPECT_EQ(streamed.out, "");
        }
        // Needs no -y: the refused run wrote nothing, so the target is still absent.
        const auto forced = RunProgram(Cli(), {"encrypt", "-f", "-o", out, input});
        EXPECT_EQ(forced.exitCode, 0) << forced.err;
        EXPECT_EQ(ReadBytes(target), MakeScriptPage(input).TextForm());
        EXPECT_EQ(ReadBytes(input), c.text);
    }
}

// What cannot apply is refused once, as a usage error, before anything is made: not the output folder, not a
// backup, not a page.
TEST_F(Misuse, WhatCannotApplyIsRefusedBeforeAnythingIsWritten)
{
    const std::string site = temp / "site";
    const std::string page = site + "/index.html";
    std::filesystem::create_directories(site);
    WriteBytes(page, "<p>home</p>\n");
    const std::string fresh = temp / "never-made";
    const std::string needsR = " applies only to the folders -r walks";
    struct TCase {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<TCase> cases = {
        {{"encrypt", "-o", fresh, site}, site + " is a folder: add -r to walk it"},
        {{"encrypt", "-o", fresh, page, site}, site + " is a folder: add -r to walk it"},
        {{"decrypt", "-o", fresh, site}, site + " is a folder: add -r to walk it"},
        {{"encrypt", "--in-place", site}, site + " is a folder: add -r to walk it"},
        {{"encrypt", "--in-place=.orig", site}, site + " is a folder: add -r to walk it"},
        {{"encrypt", "--pages-only", "-o", fresh, page}, "--pages-only" + needsR},
        {{"encrypt", "--include", "*.txt", "-o", fresh, page}, "--include" + needsR},
        {{"encrypt", "--exclude", "*.html", "-o", fresh, page}, "--exclude" + needsR},
        {{"encrypt", "--ext", "html,php", "--in-place", page}, "--ext" + needsR},
        {{"decrypt", "--layout", "modern", "-o", fresh, page}, "--layout applies only to encrypt"},
        {{"decrypt", "--layout=classic", "-r", "-o", fresh, site}, "--layout applies only to encrypt"},
        {{"decrypt", "--charset", "big5", "-o", fresh, page}, "--charset applies only to encrypt"},
        {{"decrypt", "-f", "--in-place", page}, "--force applies only to encrypt"},
        {{"encrypt", "--in-place=", page}, "--in-place= names no SUFFIX: give one (--in-place=.orig) or none (--in-place)"},
        {{"encrypt", "--in-place=/tmp/x", page},
         "--in-place=SUFFIX is added to the page's name, so it cannot hold a folder: /tmp/x"},
        {{"encrypt", "-r", "--in-place=old/", site},
         "--in-place=SUFFIX is added to the page's name, so it cannot hold a folder: old/"},
        {{"encrypt", "-r", "-j", "40000", "-o", fresh, site}, "-j takes a number of files from 1 to 128"},
        {{"encrypt", "-j129", "-o", fresh, page}, "-j takes a number of files from 1 to 128"},
        {{"encrypt", page, "-o"}, "-o needs a folder (-o DIR)"},
        {{"encrypt", page, "--output"}, "-o needs a folder (-o DIR)"},
        {{"encrypt", "-o", fresh, page, "-j"}, "-j needs a number of files (-j N)"},
        {{"encrypt", "-o", fresh, page, "--layout"}, "--layout needs a layout (--layout classic, modern or locked)"},
        {{"encrypt", "-o", fresh, page, "--charset"}, "--charset needs a character set (gbk, big5, shift_jis or none)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto before = Snapshot(temp.Path());

        const auto run = RunProgram(Cli(), c.args);

        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "vantrell-cli: " + c.message + "\nTry 'vantrell-cli --help'\n");
        EXPECT_EQ(Snapshot(temp.Path()), before) << "something was written";
        EXPECT_FALSE(std::filesystem::exists(fresh)) << "the output folder was made for a refused run";
    }
}

// Values in any case work as their plain forms do.
TEST_F(Misuse, ValuesInAnyCaseAreTaken)
{
    // The two escaped bytes are not valid UTF-8, since E3 cannot continue the sequence that C4
    // opens. This gives the --charset rows a page whose text is not plain ASCII.
    const std::string page = Input("page.html", "<!DOCTYPE html>\n<p>\xC4\xE3</p>\n");
    struct TCase {
        std::vector<std::string> options, same;  // two spellings of one run
    };
    const std::vector<TCase> cases = {
        {{"--layout", "Modern"}, {"--layout", "modern"}},
        {{"--layout=CLASSIC"}, {"--layout=classic"}},
        {{"--charset", "BIG5", "--layout", "MODERN"}, {"--charset", "big5", "--layout", "modern"}},
        {{"--charset=Shift_JIS"}, {"--charset=shift_jis"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        std::string written[2];
        // Both spellings write to the same path, so the result is read back after each run, and -y
        // lets the later runs replace it. The two results are compared with each other, not with a
        // fixed text, so a row shows that the spellings agree and nothing about which layout or
        // set was used.
        for (int i = 0; i < 2; ++i) {
            std::vector<std::string> args = {"encrypt", "-y", "-q", "-o", out};
            const std::vector<std::string>& options = i == 0 ? c.options : c.same;
            args.insert(args.end(), options.begin(), options.end());
            args.push_back(page);
            const auto run = RunProgram(Cli(), args);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            written[i] = ReadBytes(out + "/page.html");
        }
        EXPECT_EQ(written[0], written[1]);
    }
}

// The companion says it as the README does, standard input included.
TEST_F(Misuse, NotAScriptPageIsSaidWithItsFullStop)
{
    const auto streamed = RunProgram(Cli(), {"decrypt", "-o", "-", "-"}, {TStdin::Pipe, "<p>plain</p>\n"});
    EXPECT_EQ(streamed.exitCode, 1);
    EXPECT_EQ(streamed.out, "");
    EXPECT_EQ(streamed.err, "vantrell-cli: Standard input is not a script page.\n");
}

// The README's example, as written, on a fresh folder.
TEST_F(Misuse, ReadmeExampleWorksOnAFreshFolder)
{
    const std::string site = temp / "site";
    std::filesystem::create_directories(site);
    WriteBytes(site + "/index.html", "<p>home</p>\n");
    WriteBytes(site + "/about.html", "<p>about</p>\n");

    const auto run = RunProgram("/bin/sh", {"-c", "cd '" + temp.Path() + "' && '" + Cli() +
                                                      "' encrypt -o site/enc site/*.html"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The shell expands the pattern in sorted order, which puts about.html first. The listed paths
    // are relative because the folder given to -o was.
    EXPECT_EQ(run.out, "site/enc/about.html\nsite/enc/index.html\n");
    EXPECT_EQ(ReadBytes(site + "/enc/index.html"), MakeScriptPage(site + "/index.html").TextForm());
}

} // namespace
} // namespace vantrell
