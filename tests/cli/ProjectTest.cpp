// SPDX-License-Identifier: MIT
// vantrell.toml: a site's run kept beside it, found in the folder the companion runs in or named by --project.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CompanionFiles.h"
#include "FileIO.h"
#include "LockedPage.h"
#include "PageFile.h"
#include "ProcessRunner.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;
using namespace test;

// The companion's path comes from the VANTRELL_CLI_PATH macro, so compiling the test needs it
// defined. The tests start that program as a child process and judge it by its exit code, its two
// output streams and the files it leaves.
const std::string Cli = VANTRELL_CLI_PATH;
// A plain page that carries no layout of its own. Tests compare against these exact bytes to tell
// a page copied, backed up or decrypted from one that was encrypted.
const std::string Page = "<!DOCTYPE html><title>t</title><p>Hello</p>\n";

// Each test gets a fresh folder with a small site in it and no vantrell.toml; the test writes that
// itself or lets init do it. root is built from temp, and members are initialised in the order
// declared, so temp has to stay first.
class Project : public ::testing::Test {
protected:
    TTempDir temp;
    std::string root = temp / "root";

    void SetUp() override
    {
        std::filesystem::create_directories(root + "/site/sub");
        std::filesystem::create_directories(root + "/site/drafts");
        WriteBytes(root + "/site/a.html", Page);
        WriteBytes(root + "/site/sub/b.html", Page);
        WriteBytes(root + "/site/style.css", "p{}\n");
    }

    // The text given is the whole project file. The error tests depend on that, since the line
    // numbers they expect count from its first line.
    void Toml(const std::string& text) { WriteBytes(root + "/vantrell.toml", text); }

    // The options are taken by value, so setting the folder changes only this call's copy and
    // overrides a workingDir the caller set. Starting in root is what lets the companion find
    // vantrell.toml without --project, and it makes the listed outputs relative.
    TRunResult RunHere(const std::vector<std::string>& args, TRunOptions options = {})
    {
        options.workingDir = root;
        return RunProgram(Cli, args, options);
    }

    // Where no layout is found the result is empty, and an empty optional never equals a layout,
    // so the comparisons below fail for a page left plain.
    std::optional<TPageLayout> LayoutOf(const std::string& path) { return FindPageLayout(ReadBytes(path)); }
};

TEST_F(Project, ASiteRunsFromItsFileAlone)
{
    // SetUp leaves drafts empty. Without a page in it the skip pattern would have nothing to leave
    // out and the check on public/drafts would prove little.
    WriteBytes(root + "/site/drafts/c.html", Page);
    Toml("inputs = [\"site\"]\noutput = \"public\"\nlayout = \"modern\"\nskip = [\"drafts/\"]\n");
    const auto run = RunHere({"encrypt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The whole listing is pinned: the folder is walked to its subfolder though no -r is given,
    // the stylesheet is listed as a copy, and the paths are relative as output is in the file.
    EXPECT_EQ(run.out, "public/a.html\npublic/style.css\npublic/sub/b.html\n");
    EXPECT_FALSE(std::filesystem::exists(root + "/public/drafts"));
    EXPECT_EQ(LayoutOf(root + "/public/a.html"), TPageLayout::Modern);
    EXPECT_EQ(LayoutOf(root + "/public/sub/b.html"), TPageLayout::Modern);
    EXPECT_EQ(ReadBytes(root + "/public/style.css"), "p{}\n");
}

TEST_F(Project, TheCommandLineWinsOverTheFile)
{
    // Four settings are in the file; the first run overrides layout and output and leaves inputs
    // and copy_as_is to it. Hence a.html turns out classic while sub/b.html is copied unchanged.
    Toml("inputs = [\"site\"]\noutput = \"public\"\nlayout = \"modern\"\ncopy_as_is = [\"sub/**\"]\n");
    auto run = RunHere({"encrypt", "--layout", "classic", "-o", "other"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(root + "/public"));
    EXPECT_EQ(LayoutOf(root + "/other/a.html"), TPageLayout::Classic);
    EXPECT_EQ(ReadBytes(root + "/other/sub/b.html"), Page) << "the file's patterns stay when none is given";

    // Patterns given replace the file's; FILEs given replace its inputs.
    run = RunHere({"encrypt", "--project", "vantrell.toml", "--exclude", "a.html", "-o", "third", "site/sub"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The input is now site/sub itself, so its page lands directly in third and not in third/sub.
    EXPECT_EQ(run.out, "third/b.html\n");
    // No --layout was given, so modern still comes from the project file.
    EXPECT_EQ(LayoutOf(root + "/third/b.html"), TPageLayout::Modern);

    // In place from the command line leaves the file's output folder unused.
    run = RunHere({"encrypt", "--project", "vantrell.toml", "--in-place=.orig", "site/sub"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The earlier runs wrote to other folders, so the page was still plain here and its backup
    // must hold the plain bytes.
    EXPECT_EQ(ReadBytes(root + "/site/sub/b.html.orig"), Page);
    EXPECT_EQ(LayoutOf(root + "/site/sub/b.html"), TPageLayout::Modern);
}

TEST_F(Project, AFileNamedByProjectTakesPathsFromItsOwnFolder)
{
    // inputs is a single text here instead of a list, and both forms are accepted. No layout is
    // named, which is why the page is expected in the classic one.
    Toml("inputs = \"site\"\nin_place = \".orig\"\n");
    // RunProgram is called directly, so the child does not start in root. The relative input
    // "site" can then be found only if it is taken from the folder of the project file.
    const auto run = RunProgram(Cli, {"encrypt", "--project", root + "/vantrell.toml"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(root + "/site/a.html.orig"), Page);
    EXPECT_EQ(LayoutOf(root + "/site/a.html"), TPageLayout::Classic);
    // In place, a file that is not a page has no output to go to and stays as it was.
    EXPECT_EQ(ReadBytes(root + "/site/style.css"), "p{}\n");
}

TEST_F(Project, InitWritesACommentedFileThatRunsAndNeverReplacesOne)
{
    auto run = RunHere({"init"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string written = ReadBytes(root + "/vantrell.toml");
    EXPECT_THAT(written, HasSubstr("# "));
    for (const char* key : {"inputs", "output", "in_place", "layout", "charset", "ext", "include", "copy_as_is",
                            "pages_only", "[password]", "[form]"})
        EXPECT_THAT(written, HasSubstr(key));
    run = RunHere({"encrypt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(LayoutOf(root + "/public/a.html"), TPageLayout::Modern);

    // Known content replaces what init wrote. Had it been left, a second init writing the same
    // text again could not be told from one that refused.
    WriteBytes(root + "/vantrell.toml", "# mine\n");
    run = RunHere({"init"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("vantrell.toml already exists"));
    EXPECT_EQ(ReadBytes(root + "/vantrell.toml"), "# mine\n");
}

TEST_F(Project, AWrongFileIsAnErrorNamingItsLineAndNothingIsWritten)
{
    // text is the whole project file; message is a part of standard error, starting right after
    // the program's own prefix.
    struct TCase {
        std::string text;
        std::string message;
    };
    const std::string head = "inputs = [\"site\"]\noutput = \"public\"\n";
    const std::vector<TCase> cases = {
        {head + "layuot = \"modern\"\n", "vantrell.toml:3: unknown key layuot"},
        {head + "layout = \"fancy\"\n", "vantrell.toml:3: unknown layout fancy: layout takes classic, modern or locked"},
        {head + "layout = 3\n", "vantrell.toml:3: layout takes a text in quotes"},
        {head + "charset = \"utf-8\"\n", "vantrell.toml:3: unknown character set utf-8"},
        {head + "\npages_only = \"yes\"\n", "vantrell.toml:4: pages_only takes true or false"},
        {head + "include = [\"a\", 2]\n", "vantrell.toml:3: include takes a text in quotes"},
        {head + "skip = {a = 1}\n", "vantrell.toml:3: skip takes a list of texts"},
        {head + "ext = [\"\"]\n", "vantrell.toml:3: ext names no ending"},
        {head + "in_place = \".orig\"\n", "vantrell.toml:3: output and in_place exclude each other"},
        {"inputs = [\"site\"]\nin_place = \"old/.orig\"\n", "vantrell.toml:2: in_place's suffix"},
        {head + "password = \"hunter2\"\n", "vantrell.toml:3: the password itself is never kept here"},
        {head + "[password]\nfile = \"pw\"\nvariable = \"PW\"\n",
         "vantrell.toml:3: password takes one of file, variable and terminal"},
        {head + "[password]\nvalue = \"hunter2\"\n", "vantrell.toml:4: unknown key password.value"},
        {head + "[form]\ntitle = \"a\"\nbutton = false\n", "vantrell.toml:5: form.button takes a text in quotes"},
        {head + "output = \"again\"\n", "vantrell.toml:3:"},
        {"inputs = [\"site\"\n", "vantrell.toml:1:"},
    };
    for (const TCase& c : cases) {
        Toml(c.text);
        const auto run = RunHere({"encrypt"});
        EXPECT_EQ(run.exitCode, 2) << c.text;
        EXPECT_THAT(run.err, HasSubstr("vantrell-cli: " + c.message)) << c.text;
        EXPECT_EQ(run.out, "");
        // The head names a good input and output in nearly all cases, so a run that began work
        // before it had checked the entire file would leave this folder behind.
        EXPECT_FALSE(std::filesystem::exists(root + "/public")) << c.text;
    }
    // decrypt has no project: its inputs are the pages written.
    Toml(head);
    // The project file is valid this time, so the refusal can only be about the command.
    const auto run = RunHere({"decrypt", "--project", "vantrell.toml"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("--project applies only to encrypt and verify"));
}

TEST_F(Project, ThePasswordComesFromTheFileOrTheVariableItNames)
{
    WriteBytes(root + "/pw.txt", "correct horse battery\n");
    // Tells whether a page opens with the known password and gives back the original. The folder
    // is emptied first, or an a.html from an earlier call could stand in for a decryption that
    // failed. It looks for a.html, so the page passed must have that name.
    const auto opens = [&](const std::string& page) {
        const std::string back = temp / "back";
        std::filesystem::remove_all(back);
        const auto run = RunProgram(Cli, {"decrypt", "--password-file", root + "/pw.txt", "-o", back, page});
        return run.exitCode == 0 && ReadBytes(back + "/a.html") == Page;
    };
    Toml("inputs = [\"site\"]\noutput = \"public\"\nlayout = \"locked\"\n[password]\nfile = \"pw.txt\"\n");
    auto run = RunHere({"encrypt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(opens(root + "/public/a.html"));

    // The two variables hold different passwords. Since opens() decrypts with the one in pw.txt,
    // it succeeds only if SITE_PW was the one used.
    Toml("inputs = [\"site\"]\noutput = \"public\"\nlayout = \"locked\"\n[password]\nvariable = \"SITE_PW\"\n");
    ::setenv("SITE_PW", "correct horse battery", 1);
    ::setenv("VANTRELL_PASSWORD", "another one entirely", 1);
    // public still holds the pages of the run before, locked with the same password. The -y has
    // them replaced; pages kept from that run would open too and hide a wrong choice of variable.
    run = RunHere({"encrypt", "-y"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(opens(root + "/public/a.html")) << "the variable named, not the usual one";
    ::unsetenv("SITE_PW");
    // The named variable unset and no terminal: no password, nothing written.
    std::filesystem::remove_all(root + "/public");
    // VANTRELL_PASSWORD is still set here, so this refusal also shows that a named variable which
    // is missing does not fall back to the usual one.
    run = RunHere({"encrypt"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_FALSE(std::filesystem::exists(root + "/public"));

    // The terminal alone: the usual variable is not read either.
    Toml("inputs = [\"site\"]\noutput = \"public\"\nlayout = \"locked\"\n[password]\nterminal = true\n");
    run = RunHere({"encrypt"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    // The password is typed on two lines, the second repeating the first.
    run = RunHere({"encrypt"}, {TStdin::Terminal, "correct horse battery\ncorrect horse battery\n"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(opens(root + "/public/a.html"));
    ::unsetenv("VANTRELL_PASSWORD");
}

// The project's sources are taken as every other password is: as typed, a mark and line end dropped, never empty
// and UTF-8 only.
TEST_F(Project, ThePasswordsItNamesAreTakenAsTyped)
{
    WriteBytes(root + "/pw.txt", "correct horse battery\n");
    // A byte order mark in front and CR LF behind. Decrypting below with the plain pw.txt succeeds
    // only if both were dropped before the key was made.
    WriteBytes(root + "/marked.txt", "\xEF\xBB\xBF" "correct horse battery\r\n");
    Toml("inputs = [\"site\"]\noutput = \"public\"\nlayout = \"locked\"\n[password]\nfile = \"marked.txt\"\n");
    auto run = RunHere({"encrypt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string back = temp / "back";
    run = RunProgram(Cli, {"decrypt", "--password-file", root + "/pw.txt", "-o", back, root + "/public/a.html"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(back + "/a.html"), Page);

    // The first part of each pair becomes the line under [password], the second is looked for in
    // standard error. The empty file's message is matched only up to where its name follows.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"file = \"empty.txt\"", "the password in "},
        {"file = \"latin1.txt\"", "is not UTF-8 text"},
        {"variable = \"SITE_PW\"", "the password in SITE_PW is not UTF-8 text"},
    };
    // Nothing but a line end: once that is dropped the password is empty, which has to be refused
    // and not used.
    WriteBytes(root + "/empty.txt", "\r\n");
    // A lone E9 byte is Latin-1 for an accented e; in UTF-8 it would open a three-byte sequence,
    // so the text is malformed.
    WriteBytes(root + "/latin1.txt", "caf\xE9\n");
    ::setenv("SITE_PW", "caf\xE9", 1);
    for (const auto& [source, why] : refused) {
        SCOPED_TRACE(source);
        // The successful run above left a locked page here, which would fail the check at the end
        // of the round.
        std::filesystem::remove_all(root + "/public");
        Toml("inputs = [\"site\"]\noutput = \"public\"\nlayout = \"locked\"\n[password]\n" + source + "\n");
        run = RunHere({"encrypt"});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_THAT(run.err, HasSubstr(why));
        EXPECT_FALSE(std::filesystem::exists(root + "/public/a.html"));
    }
    ::unsetenv("SITE_PW");
}

// The salt and nonce of a locked page, as its head says.
std::pair<std::string, std::string> SaltAndNonceOf(const std::string& path)
{
    fileio::TInputFile page(path);
    const std::optional<TLockedHead> head = ReadLockedHead(page);
    // A page without a readable locked head gives two empty strings. Callers must check the salt's
    // size before comparing, as two unreadable pages would otherwise seem to share a salt.
    return head ? std::pair{head->salt, head->nonce} : std::pair<std::string, std::string>{};
}

TEST_F(Project, AKeptSaltGivesEveryLaterRunTheSameKeyAndEachPageItsOwnNonce)
{
    WriteBytes(root + "/pw.txt", "correct horse battery\n");
    const std::string toml = "inputs = [\"site\"]\noutput = \"public\"\nlayout = \"locked\"\n[password]\nfile = \"pw.txt\"\n";
    Toml(toml);
    auto run = RunHere({"encrypt", "--keep-salt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("the salt and rounds are kept in vantrell.toml"));
    const std::string kept = ReadBytes(root + "/vantrell.toml");
    // The new table may only be appended, so that the owner's own lines and comments survive.
    EXPECT_TRUE(kept.starts_with(toml)) << "the file as it was, the salt after it";
    EXPECT_THAT(kept, HasSubstr("[lock]\nsalt = \""));
    EXPECT_THAT(kept, HasSubstr("rounds = 600000\n"));
    const auto [salt, nonce] = SaltAndNonceOf(root + "/public/a.html");
    // Sixteen bytes are the 32 hexadecimal digits that lock.salt takes. The check also rules out
    // the empty pair, so the comparisons after it mean something.
    ASSERT_EQ(salt.size(), 16u);
    EXPECT_EQ(SaltAndNonceOf(root + "/public/sub/b.html").first, salt);

    // A later run, one page changed: only it is written, under the same salt, with a nonce of its own.
    WriteBytes(root + "/site/sub/b.html", "<p>changed</p>\n");
    // --keep-salt is not given again: the [lock] table alone has to supply the salt. The unchanged
    // pages are missing from the listing, as they are not written anew.
    run = RunHere({"encrypt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "public/sub/b.html\n");
    const auto [laterSalt, laterNonce] = SaltAndNonceOf(root + "/public/sub/b.html");
    EXPECT_EQ(laterSalt, salt);
    // With password, salt and rounds fixed the key is the same as before, so a fresh nonce is what
    // keeps two encryptions under that key apart.
    EXPECT_NE(laterNonce, nonce);
    EXPECT_EQ(ReadBytes(root + "/vantrell.toml"), kept) << "found there, not written again";
    const auto back = RunProgram(Cli, {"decrypt", "--password-file", root + "/pw.txt", "-o", temp / "back",
                                       root + "/public/sub/b.html"});
    EXPECT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(ReadBytes(temp / "back/b.html"), "<p>changed</p>\n");

    // Without a project there is nowhere to keep it; a kept salt must be one.
    run = RunProgram(Cli, {"encrypt", "--keep-salt", "--layout", "locked", "-o", temp / "x", root + "/site/a.html"});
    // The layout is locked as the option needs, so what is lacking is the project file. The run
    // does not start in root and names none.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("--keep-salt applies only to encrypt --layout locked with a project file"));
    for (const auto& [lock, message] : std::vector<std::pair<std::string, std::string>>{
             {"[lock]\nsalt = \"abc\"\nrounds = 600000\n", "vantrell.toml:7: lock.salt takes 32 hexadecimal digits"},
             {"[lock]\nsalt = \"00112233445566778899aabbccddeeff\"\nrounds = 10\n",
              "vantrell.toml:8: lock.rounds takes a whole number from 100000 to 100000000"},
             {"[lock]\nrounds = 600000\n", "vantrell.toml:6: lock takes both salt and rounds"}}) {
        Toml(toml + lock);
        run = RunHere({"encrypt"});
        EXPECT_EQ(run.exitCode, 2) << lock;
        EXPECT_THAT(run.err, HasSubstr(message)) << lock;
    }
}

} // namespace
} // namespace vantrell
