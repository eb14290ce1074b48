// SPDX-License-Identifier: MIT
// The companion's locked layout, run as a real process: where the password comes from, what happens without one
// or with the wrong one, and the run's other modes (-r, -j, --in-place, --dry-run, standard input).
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CompanionFiles.h"
#include "LockedPage.h"
#include "PageFile.h"
#include "ProcessRunner.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace test;

// Drives the companion with real password files, environment values and terminal input, then
// judges exit codes, messages and files. The fixture writes a password file before each test; most
// tests lock a page with it, decrypt the result and compare it byte for byte with this page. The
// password file and the environment variable are shared by the steps of a test, so a step depends
// on what the one before left in them. The word Geheimnis stands in both title and body, so that a
// search for it shows whether readable text leaked into a locked page.
const std::string kPage = "<!DOCTYPE html>\n<title>Geheimnis</title><p>Geheimnis und mehr</p>\n";

// Adds a password file, a cleared environment variable and two readers of the output folder to the
// common folders.
class CompanionLocked : public TCompanionFiles {
protected:
    // Clears the variable first, because child processes inherit it: a value set in the tester's
    // shell would supply a password where a test expects none. The file gets a second line so that
    // a program using the whole content would derive another password than the one typed or set
    // elsewhere.
    void SetUp() override
    {
        TCompanionFiles::SetUp();
        ::unsetenv(PasswordVariable);
        password = temp / "password";
        WriteBytes(password, "correct horse battery\nsecond line ignored\n");
        // As a password file should be: only its owner may read it.
        std::filesystem::permissions(password, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    // Runs after a failed ASSERT too, so a value set halfway through a test does not reach the
    // next one in this process.
    void TearDown() override { ::unsetenv(PasswordVariable); }

    static constexpr const char* PasswordVariable = "VANTRELL_PASSWORD";
    // The path of the password file, not the password. Several tests rewrite the content between
    // runs, and a later run uses what the file holds then.
    std::string password;

    // Lists files at any depth, relative to out. Folders are left out, so an empty result still
    // allows empty subfolders. The folder out must exist, or the iterator throws.
    std::vector<std::string> OutFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(out))
            if (entry.is_regular_file())
                names.push_back(entry.path().lexically_relative(out).string());
        return names;
    }

    // Returns the text from the salt label up to, but without, the closing quote, which is enough
    // to compare two pages. The offset 6 skips the label and its opening quote, so that the search
    // finds the closing one. A page without the label makes substr throw, which fails the test.
    std::string Salt(const std::string& path)
    {
        const std::string page = ReadBytes(path);
        const std::size_t at = page.find("salt:\"");
        return page.substr(at, page.find('"', at + 6) - at);
    }
};

TEST_F(CompanionLocked, WithoutAPasswordOrATerminalNothingIsWritten)
{
    const std::string input = Input("a.html", kPage);
    // None of the three is a terminal. The piped lines look like a password typed twice, and they
    // must not be taken for one.
    for (const TStdin from : {TStdin::DevNull, TStdin::Pipe, TStdin::Closed}) {
        // The folder new does not exist yet, so its absence afterwards shows that the password is
        // demanded before any output is prepared.
        const auto run = RunCompanion({"encrypt", "--layout", "locked", "-o", out + "/new", input}, {from, "pw\npw\n"});
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_THAT(run.err, HasSubstr("--layout locked needs a password"));
        EXPECT_FALSE(std::filesystem::exists(out + "/new")) << "not even the output folder";
    }
    // Here standard input carries the page itself, so its text must not be used up as a password
    // either.
    const auto streamed = RunCompanion({"encrypt", "--layout=locked", "-o", "-", "-"}, {TStdin::Pipe, kPage});
    EXPECT_EQ(streamed.exitCode, 2) << streamed.err;
    EXPECT_EQ(streamed.out, "");
    // Encrypt takes the option only for the locked layout.
    const auto classic = RunCompanion({"encrypt", "--password-file", password, "-o", out, input});
    EXPECT_EQ(classic.exitCode, 2);
    EXPECT_THAT(classic.err, HasSubstr("--password-file applies only to --layout locked and to decrypt"));
    EXPECT_TRUE(OutFiles().empty());
}

TEST_F(CompanionLocked, ThePasswordComesFromAFileTheEnvironmentOrTheTerminal)
{
    const std::string input = Input("a.html", kPage);
    const std::string back = temp / "back";
    // Decrypts with whatever the password file holds at the moment of the call. The folder is
    // removed first, since a page left by an earlier call would be kept without a terminal and
    // could pass for a new result.
    const auto decryptsWith = [&](const std::string& page) {
        std::filesystem::remove_all(back);
        const auto run = RunCompanion({"decrypt", "--password-file", password, "-o", back, page});
        return run.exitCode == 0 && ReadBytes(back + "/a.html") == kPage;
    };

    auto run = RunCompanion({"encrypt", "--layout", "locked", "--password-file", password, "-o", out, input});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(FindPageLayout(ReadBytes(out + "/a.html")), TPageLayout::Locked);
    EXPECT_THAT(ReadBytes(out + "/a.html"), Not(HasSubstr("Geheimnis")));
    EXPECT_TRUE(decryptsWith(out + "/a.html")) << "the file's first line only";

    ::setenv(PasswordVariable, "correct horse battery", 1);
    // No password file is named, so the variable has to supply the password; -y replaces the page
    // of the first run. The check then opens it with the file, which holds the same password.
    run = RunCompanion({"encrypt", "--layout", "locked", "-y", "-o", out, input});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(decryptsWith(out + "/a.html"));
    // The file comes before the variable.
    WriteBytes(password, "another one entirely\n");
    run = RunCompanion({"decrypt", "--password-file", password, "-o", back, out + "/a.html"});
    // The variable still holds the right password and the file a wrong one, so a failure here
    // proves that the file wins.
    EXPECT_EQ(run.exitCode, 1);
    ::unsetenv(PasswordVariable);
    WriteBytes(password, "correct horse battery\r\n");

    // With the variable unset and no file named, the program has to ask, and encrypt asks twice.
    // The password file is used only afterwards, to open the page.
    run = RunCompanion({"encrypt", "--layout", "locked", "-y", "-o", out, input},
                     // The terminal echoes what is typed before the program reads it, so echo is not judged here.
                     {TStdin::Terminal, "correct horse battery\ncorrect horse battery\n"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("Password: "));
    EXPECT_THAT(run.err, HasSubstr("Password again: "));
    EXPECT_TRUE(decryptsWith(out + "/a.html")) << "a CR LF ends the file's line too";

    // Two that differ: nothing written.
    std::filesystem::remove(out + "/a.html");
    run = RunCompanion({"encrypt", "--layout", "locked", "-o", out, input},
                     {TStdin::Terminal, "correct horse battery\ncorrect horse\n"});
    // A mismatch counts as a usage error, code 2, like a missing password.
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_THAT(run.err, HasSubstr("the two passwords differ"));
    EXPECT_TRUE(OutFiles().empty());
}

TEST_F(CompanionLocked, AShortPasswordIsTakenWithAWarning)
{
    const std::string input = Input("a.html", kPage);
    WriteBytes(password, "1234567\n");
    auto run = RunCompanion({"encrypt", "--layout", "locked", "--password-file", password, "-o", out, input});
    // Seven characters, one below the limit, give a warning but no failure.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.err, HasSubstr("warning: the password is shorter than 8 characters"));
    // Characters, not bytes: eight Chinese characters are enough.
    WriteBytes(password, "\xE5\xAF\x86\xE7\xA0\x81\xE5\xAF\x86\xE7\xA0\x81\xE5\xAF\x86\xE7\xA0\x81\xE5\xAF\x86\xE7\xA0\x81"
                         "\xE5\xAF\x86\xE7\xA0\x81\xE5\xAF\x86\xE7\xA0\x81\xE5\xAF\x86\xE7\xA0\x81\xE5\xAF\x86\xE7\xA0\x81\n");
    run = RunCompanion({"encrypt", "--layout", "locked", "-y", "--password-file", password, "-o", out, input});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
}

TEST_F(CompanionLocked, AWrongPasswordFailsThatPageAndWritesNothingForIt)
{
    const std::string a = Input("a.html", kPage);
    const std::string b = Input("b.html", "<p>b</p>");
    // One locked page and one modern page, so that the decrypt run has one that needs the password
    // and one that does not.
    ASSERT_EQ(RunCompanion({"encrypt", "--layout", "locked", "--password-file", password, "-o", out, a}).exitCode, 0);
    ASSERT_EQ(RunCompanion({"encrypt", "--layout", "modern", "-o", out, b}).exitCode, 0);
    const std::string back = temp / "back";
    WriteBytes(password, "not the password\n");
    auto run = RunCompanion({"decrypt", "-k", "--password-file", password, "-o", back, out + "/a.html",
                                out + "/b.html"});
    // With -k the second page is still restored, but one failed page is enough to make the whole
    // run end with 1.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr("Wrong password for file " + out + "/a.html."));
    EXPECT_FALSE(std::filesystem::exists(back + "/a.html"));
    EXPECT_EQ(ReadBytes(back + "/b.html"), "<p>b</p>") << "the run goes on with -k";
    // No password at all for a locked page: that page fails, the same way.
    run = RunCompanion({"decrypt", "-y", "-o", back, out + "/a.html"});
    // Encrypt without a password ends with 2 before it writes; decrypt ends with 1, since the need
    // for a password depends on the page it reads.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr("File " + out + "/a.html is locked, and no password was given."));
    EXPECT_FALSE(std::filesystem::exists(back + "/a.html"));
}

TEST_F(CompanionLocked, ASiteInParallelShareOneSaltAndComesBackWhole)
{
    std::vector<std::pair<std::string, std::string>> pages;
    // Spreads twelve pages over three folders by i % 3; page 7, for example, becomes
    // site/d1/p7.html.
    for (int i = 0; i < 12; ++i)
        pages.emplace_back("site/d" + std::to_string(i % 3) + "/p" + std::to_string(i) + ".html",
                           "<p>page " + std::to_string(i) + "</p>\n");
    for (const auto& [name, bytes] : pages)
        Input(name, bytes);
    Input("site/picture.png", "\x89PNG");
    auto run = RunCompanion({"encrypt", "-r", "-j", "4", "--layout", "locked", "--password-file", password, "-o",
                                out, in + "/site"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> salts;
    // The content of site lands directly in out, so the five characters of "site/" are cut from
    // the name: site/d1/p7.html is found as d1/p7.html.
    for (const auto& [name, bytes] : pages)
        salts.insert(Salt(out + "/" + name.substr(5)));
    EXPECT_EQ(salts.size(), 1u) << "one derivation for the run";
    // With -r a file that is not a page is carried over unchanged.
    EXPECT_EQ(ReadBytes(out + "/picture.png"), "\x89PNG");

    const std::string back = temp / "back";
    run = RunCompanion({"decrypt", "-r", "-j", "4", "--password-file", password, "-o", back, out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const auto& [name, bytes] : pages)
        EXPECT_EQ(ReadBytes(back + "/" + name.substr(5)), bytes) << name;
}

TEST_F(CompanionLocked, InPlaceDryRunAndStandardInput)
{
    const std::string a = Input("a.html", kPage);
    auto run = RunCompanion({"encrypt", "--dry-run", "--layout", "locked", "--password-file", password, "-o", out, a});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A dry run names the file it would write, with "write" in front, and leaves the folder empty.
    EXPECT_EQ(run.out, "write " + out + "/a.html\n");
    EXPECT_TRUE(OutFiles().empty());

    // The suffix keeps the original beside the replaced page as a.html.orig. The decrypt run below
    // gives no suffix and works on the locked page now standing at the old path.
    run = RunCompanion({"encrypt", "--in-place=.orig", "--layout", "locked", "--password-file", password, a});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(a + ".orig"), kPage);
    EXPECT_EQ(FindPageLayout(ReadBytes(a)), TPageLayout::Locked);
    run = RunCompanion({"decrypt", "--in-place", "--password-file", password, a});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(a), kPage);

    ::setenv(PasswordVariable, "correct horse battery", 1);
    const auto locked = RunCompanion({"encrypt", "--layout", "locked", "-o", "-", "-"}, {TStdin::Pipe, kPage});
    ASSERT_EQ(locked.exitCode, 0) << locked.err;
    EXPECT_EQ(FindPageLayout(locked.out), TPageLayout::Locked);
    // The variable set above serves both directions, as standard input is taken up by the page.
    const auto opened = RunCompanion({"decrypt", "-o", "-", "-"}, {TStdin::Pipe, locked.out});
    EXPECT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_EQ(opened.out, kPage);
    ::setenv(PasswordVariable, "wrong password", 1);
    const auto wrong = RunCompanion({"decrypt", "-o", "-", "-"}, {TStdin::Pipe, locked.out});
    EXPECT_EQ(wrong.exitCode, 1);
    // Nothing may reach standard output before the password has proved right, or a reader of the
    // pipe would get part of a page.
    EXPECT_EQ(wrong.out, "");
    EXPECT_THAT(wrong.err, HasSubstr("Wrong password for file standard input."));
}

} // namespace
} // namespace vantrell
