// SPDX-License-Identifier: MIT
// The companion's password as a person types it, run as a real process: what a file, the variable and the terminal
// give is taken as typed or refused with a word, a file that cannot be read is named, a pipe and a descriptor will
// do, and the fixed-lock test switch works only in a build made with it.
#include <cstdlib>
#include <filesystem>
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

const std::string kPage = "<!DOCTYPE html>\n<title>Geheimnis</title><p>Geheimnis und mehr</p>\n";
const std::string kTyped = "correct horse battery";
constexpr const char* PasswordVariable = "VANTRELL_PASSWORD";
constexpr const char* FixedLockVariable = "VANTRELL_TEST_FIXED_LOCK";

namespace fs = std::filesystem;

class CompanionPassword : public TCompanionFiles {
protected:
    void SetUp() override
    {
        TCompanionFiles::SetUp();
        ::unsetenv(PasswordVariable);
        ::unsetenv(FixedLockVariable);
        page = Input("a.html", kPage);
    }
    void TearDown() override
    {
        ::unsetenv(PasswordVariable);
        ::unsetenv(FixedLockVariable);
    }

    std::string page;

    // A password file of `bytes` only its owner may read, unless `mode` says otherwise.
    std::string PasswordFile(const std::string& bytes, fs::perms mode = fs::perms::owner_read | fs::perms::owner_write)
    {
        const std::string path = temp / "password";
        fs::remove(path);
        WriteBytes(path, bytes);
        fs::permissions(path, mode);
        return path;
    }

    TRunResult LockWith(const std::string& file, bool quiet = false)
    {
        std::vector<std::string> args = {"encrypt", "--layout", "locked", "-y", "--password-file", file, "-o", out,
                                         page};
        if (quiet)
            args.insert(args.begin() + 1, "-q");
        return RunCompanion(args);
    }

    // Whether the page written opens with `password` in the variable, as a visitor would type it.
    bool OpensWith(const std::string& password)
    {
        ::setenv(PasswordVariable, password.c_str(), 1);
        const auto run = RunCompanion({"decrypt", "-o", "-", "-"}, {TStdin::Pipe, ReadBytes(out + "/a.html")});
        ::unsetenv(PasswordVariable);
        return run.exitCode == 0 && run.out == kPage;
    }

    bool Written() const { return fs::exists(out + "/a.html"); }

    // A page locked under kTyped, outside the output folder.
    std::string LockedPage()
    {
        ::setenv(PasswordVariable, kTyped.c_str(), 1);
        const auto run = RunCompanion({"encrypt", "--layout", "locked", "-o", "-", "-"}, {TStdin::Pipe, kPage});
        ::unsetenv(PasswordVariable);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string path = temp / "a.html";
        WriteBytes(path, run.out);
        return path;
    }
};

TEST_F(CompanionPassword, AFilesPasswordIsTakenAsTypedOrRefusedWithAWord)
{
    const struct {
        const char* what;
        std::string bytes;
        const char* refusal;  // nullptr: taken, and the page opens with kTyped
    } cases[] = {
        {"a UTF-8 byte-order mark and CR LF", "\xEF\xBB\xBF" + kTyped + "\r\n", nullptr},
        {"no line end at all", kTyped, nullptr},
        {"GBK, as Notepad's ANSI saves it", "\xC3\xDC\xC2\xEB password\n", "is not UTF-8"},
        {"a lone continuation byte", kTyped + "\x80\n", "is not UTF-8"},
        {"an empty file", "", "is empty"},
        {"a line end alone", "\n", "is empty"},
        {"a byte-order mark alone", "\xEF\xBB\xBF\r\n", "is empty"},
    };
    const std::string locked = LockedPage();
    for (const auto& c : cases) {
        fs::remove(out + "/a.html");
        const std::string file = PasswordFile(c.bytes);
        const TRunResult run = LockWith(file);
        if (c.refusal == nullptr) {
            EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
            EXPECT_EQ(run.err, "") << c.what;
            EXPECT_TRUE(OpensWith(kTyped)) << c.what;
            continue;
        }
        EXPECT_EQ(run.exitCode, 2) << c.what;
        EXPECT_THAT(run.err, HasSubstr("vantrell-cli: the password in " + file + " " + c.refusal)) << c.what;
        EXPECT_FALSE(Written()) << c.what;
        // Decrypt takes a password by the same rule: the locked page fails, nothing is written for it.
        const auto back = RunCompanion({"decrypt", "--password-file", file, "-o", out, locked});
        EXPECT_NE(back.exitCode, 0) << c.what;
        EXPECT_THAT(back.err, HasSubstr("vantrell-cli: the password in " + file + " " + c.refusal)) << c.what;
        EXPECT_FALSE(Written()) << c.what;
    }
}

TEST_F(CompanionPassword, AnEmptyPasswordFromTheVariableOrTheTerminalIsAUsageError)
{
    ::setenv(PasswordVariable, "", 1);
    auto run = RunCompanion({"encrypt", "--layout", "locked", "-o", out, page});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("the password in VANTRELL_PASSWORD is empty"));
    EXPECT_FALSE(Written());
    ::unsetenv(PasswordVariable);

    run = RunCompanion({"encrypt", "--layout", "locked", "-o", out, page}, {TStdin::Terminal, "\n\n"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("the password typed is empty"));
    EXPECT_FALSE(Written());

    // A byte-order mark is no part of what is typed, wherever it comes from.
    ::setenv(PasswordVariable, ("\xEF\xBB\xBF" + kTyped).c_str(), 1);
    run = RunCompanion({"encrypt", "--layout", "locked", "-o", out, page});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(OpensWith(kTyped));
}

TEST_F(CompanionPassword, APasswordFileThatCannotBeReadIsNamedAndNothingIsWritten)
{
    const std::string missing = temp / "no-such-file";
    const std::string folder = temp / "a-folder";
    fs::create_directory(folder);
    const struct {
        std::string file;
        const char* reason;
    } cases[] = {{missing, "No such file or directory"}, {folder, "Is a directory"}};
    for (const auto& c : cases) {
        const std::string said = "vantrell-cli: cannot read the password file " + c.file + ": " + c.reason + "\n";
        auto run = LockWith(c.file);
        EXPECT_EQ(run.exitCode, 2) << c.file;
        EXPECT_EQ(run.err, said);
        EXPECT_FALSE(Written());
        // In stream mode too, before a byte of the page is read.
        run = RunCompanion({"encrypt", "--layout", "locked", "--password-file", c.file, "-o", "-", "-"},
                         {TStdin::Pipe, kPage});
        EXPECT_EQ(run.exitCode, 2) << c.file;
        EXPECT_THAT(run.err, HasSubstr(said));
        EXPECT_EQ(run.out, "");
    }
    auto run = RunCompanion({"decrypt", "--password-fd", "9", "-o", out, LockedPage()});
    EXPECT_THAT(run.err, HasSubstr("cannot read the password file descriptor 9: Bad file descriptor"));
}

TEST_F(CompanionPassword, APipeAndAnOpenDescriptorWillDo)
{
    const std::string file = PasswordFile(kTyped + "\nsecond line\n");
    // As a shell hands over --password-file <(...): a pipe, not a regular file.
    auto run = RunProgram("/bin/bash", {"-c", R"("$0" encrypt --layout locked --password-file <(printf '%s\n' "$1") \
                                                     -o "$2" "$3")",
                                        CompanionProgram(), kTyped, out, page});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(OpensWith(kTyped));

    const std::string back = temp / "back";
    run = RunProgram("/bin/bash", {"-c", R"("$0" decrypt --password-fd 3 -o "$1" "$2" 3<"$3")", CompanionProgram(),
                                   back, out + "/a.html", file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(back + "/a.html"), kPage);
    run = RunProgram("/bin/bash", {"-c", R"(printf '%s\n' "$1" | "$0" decrypt -y --password-fd 0 -o "$2" "$3")",
                                   CompanionProgram(), kTyped, back, out + "/a.html"});
    EXPECT_EQ(run.exitCode, 0) << run.err;

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"decrypt", "--password-fd", "3", "--password-file", file, page},
          {"decrypt", "--password-fd", "-1", page},
          {"encrypt", "--password-fd", "3", page},
          {"verify", "--password-fd", "3", page},
          {"decrypt", "--password-fd", "0", "-o", "-", "-"}}) {
        run = RunCompanion(args);
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(args);
        EXPECT_THAT(run.err, HasSubstr("--password-fd")) << testing::PrintToString(args);
    }
}

TEST_F(CompanionPassword, APasswordFileOtherUsersMayReadIsWarnedOf)
{
    const fs::perms everyone = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read;
    std::string file = PasswordFile(kTyped + "\n", everyone);
    auto run = LockWith(file);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "vantrell-cli: warning: other users may read the password file " + file + ": chmod 600 it\n");
    EXPECT_TRUE(OpensWith(kTyped));
    run = LockWith(file, true);
    EXPECT_EQ(run.err, "") << "-q prints errors only";
    file = PasswordFile(kTyped + "\n", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_THAT(LockWith(file).err, HasSubstr("other users may read")) << "the group alone";
    file = PasswordFile(kTyped + "\n");
    EXPECT_EQ(LockWith(file).err, "");
}

// Two runs under one password with the test switch's variable set: the same pages only where the build has the
// switch; what ships draws a fresh salt and nonces each run and says nothing.
TEST_F(CompanionPassword, TheFixedLockVariableWorksOnlyInABuildWithTheSwitch)
{
    const std::string file = PasswordFile(kTyped + "\n");
    ::setenv(FixedLockVariable, "1", 1);
    const auto first = LockWith(file);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string one = ReadBytes(out + "/a.html");
    const auto second = LockWith(file);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::string two = ReadBytes(out + "/a.html");
    if (VANTRELL_FIXED_LOCK_BUILT) {
        EXPECT_EQ(one, two);
        EXPECT_THAT(first.err, HasSubstr("VANTRELL_TEST_FIXED_LOCK is set"));
    } else {
        EXPECT_NE(one, two);
        EXPECT_NE(one.substr(one.find("salt:"), 32), two.substr(two.find("salt:"), 32)) << "a salt of its own";
        EXPECT_THAT(first.err, Not(HasSubstr("VANTRELL_TEST_FIXED_LOCK")));
    }
    EXPECT_TRUE(OpensWith(kTyped));
}

} // namespace
} // namespace vantrell
