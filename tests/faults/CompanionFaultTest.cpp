// SPDX-License-Identifier: MIT
// Failures of the file system under the real companion: what is left on disk, what the user reads, the exit code.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CompanionFiles.h"
#include "LineList.h"
#include "Places.h"
#include "PageFile.h"
#include "ProcessRunner.h"
#include "TempDir.h"
#include "TmpfsMount.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace test;

// The expected output is built in the test's own process from the same bytes, so comparing it with
// a file the companion left shows that the file is complete and not cut short.
std::string PageFor(const std::string& bytes) { return MakeScriptPageFrom(SplitLines(bytes)).TextForm(); }

// Asks for an exit code above 0 and not merely different from 0, so a negative code does not pass
// as an orderly failure. The message is matched as a part of stderr, so callers can leave off an
// ending that varies.
void ExpectFailure(const TRunResult& run, const std::string& message)
{
    EXPECT_FALSE(run.timedOut);
    EXPECT_GT(run.exitCode, 0) << "a failure must not end as success; stderr: " << run.err;
    EXPECT_THAT(run.err, HasSubstr(message));
}

// Adds nothing to the shared fixture except a suite name of its own for these tests.
class CompanionFaults : public TCompanionFiles {};

TEST_F(CompanionFaults, FullDiskAfterYesKeepsTheOldOutputAndLeavesNoTemporaryFile)
{
    std::string whyNot;
    auto disk = test::TTmpfsMount::Mount(out, "size=64k,mode=0755", false, whyNot);
    if (!disk)
        GTEST_SKIP() << whyNot;
    const std::string oldPage = "<p>the page from last time</p>\r\n";
    // Written after the mount, which would otherwise hide it, and before the filler takes the last
    // free space.
    WriteBytes(out + "/b.html", oldPage);
    // Fill the disk, then give back just enough room for a small page but not for the big one.
    {
        // The flush after each block makes a full disk show in the stream's state at once, which
        // ends the loop at the next write. The inner scope closes the filler before its size is
        // read and cut.
        std::ofstream filler(out + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
    }
    // 8192 bytes come back: enough for the page made from a.html, far too little for the one from
    // the 102400 bytes of b.html. So the failure falls on the second item, after one success and
    // with c.html still to come.
    std::filesystem::resize_file(out + "/filler", std::filesystem::file_size(out + "/filler") - 8192);

    const std::string a = Input("a.html", "<p>small</p>\n");
    const std::string b = Input("b.html", std::string(100 * 1024, '<'));
    const std::string c = Input("c.html", "<p>never reached</p>\n");

    const TRunResult run = RunCompanion({"encrypt", "-o", out, "--yes", a, b, c});

    ExpectFailure(run, "vantrell-cli: Cannot write file " + out + "/b.html: No space left on device\n");
    EXPECT_EQ(ReadBytes(out + "/a.html"), PageFor("<p>small</p>\n"));
    // Compared inside EXPECT_TRUE, so a mismatch prints the message and not the contents of both
    // files.
    EXPECT_TRUE(ReadBytes(out + "/b.html") == oldPage) << "the old output was changed";
    EXPECT_EQ(Names(out), (std::set<std::string>{"a.html", "b.html", "filler"}))
        << "a temporary file was left behind, or an item after the failure was processed";
}

// Under -k each file that does not fit fails on its own line, and each line names that file.
TEST_F(CompanionFaults, FullDiskUnderKeepGoingNamesEachFileThatFailed)
{
    std::string whyNot;
    auto disk = test::TTmpfsMount::Mount(out, "size=64k,mode=0755", false, whyNot);
    if (!disk)
        GTEST_SKIP() << whyNot;
    const std::vector<std::string> names = {"a.html", "b.html", "c.txt", "d.html"};
    std::vector<std::string> args = {"encrypt", "-k", "-o", out};
    // Each input has 102400 bytes against a disk of 65536, so each one fails even on an empty disk
    // and no filler is needed.
    for (const std::string& name : names)
        args.push_back(Input(name, std::string(100 * 1024, '<')));
    const TRunResult run = RunCompanion(args);

    EXPECT_EQ(run.exitCode, 1) << run.err;
    for (const std::string& name : names)
        EXPECT_THAT(run.err, HasSubstr("vantrell-cli: Cannot write file " + out + "/" + name +
                                       ": No space left on device\n"));
    EXPECT_THAT(run.err, HasSubstr("0 written, 0 kept, 4 failed"));
    // The general stream error must not stand in for the message that gives the path and the
    // system's reason.
    EXPECT_THAT(run.err, Not(HasSubstr("Stream write error")));
    EXPECT_TRUE(Names(out).empty());
}

// Ctrl+C in the middle of a run, sent while the companion waits at a question, so the point is known: the run
// stops there, and every file in the output folder is listed or was there before; nothing half done is left.
TEST_F(CompanionFaults, InterruptedRunListsWhatIsInPlaceAndSaysSo)
{
    // Empty options also choose how the inputs are passed: file by file instead of as one folder.
    struct TCase {
        const char* name;
        std::vector<std::string> options;
        int signals = 1;
    };
    const std::vector<TCase> cases = {
        {"named files", {}},
        {"a tree on several workers", {"-r", "-j", "4"}},
        // `timeout` and a shell's kill of the job send the one interrupt to the program and to its group.
        {"one interrupt that arrives twice", {"-r", "-j", "4"}, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The index, 0 to 2, is the distance of c from the start of the vector, so c must stay a
        // reference: a copy would have an unrelated address. Separate folders keep one case's
        // outputs from raising overwrite questions in the next.
        const std::string site = temp / ("site-" + std::to_string(&c - cases.data()));
        const std::string enc = temp / ("enc-" + std::to_string(&c - cases.data()));
        std::filesystem::create_directories(site);
        std::filesystem::create_directories(enc);
        std::vector<std::string> args = {"encrypt", "-o", enc};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::vector<std::string> inputs;
        // Twenty files, a to t: ten come before k.html and nine after it, so the listing can show
        // both what was finished and what must not appear.
        for (char letter = 'a'; letter <= 't'; ++letter) {
            const std::string name = std::string(1, letter) + ".html";
            WriteBytes(site + "/" + name, "<p>" + name + "</p>\n");
            inputs.push_back(site + "/" + name);
        }
        // The question for k.html holds the run there.
        WriteBytes(enc + "/k.html", "from before");
        if (c.options.empty())
            args.insert(args.end(), inputs.begin(), inputs.end());
        else
            args.push_back(site);
        TRunOptions options(TStdin::Terminal);
        // The interrupt is tied to the text of the question, not to a delay, so it cannot arrive
        // before the run has reached k.html.
        options.signalWhen = "Overwrite? [y/N] ";
        options.signalToSend = SIGINT;
        options.signalTimes = c.signals;
        options.signalGapMs = 5;

        const TRunResult run = RunCompanion(args, options);

        // 130 is 128 + 2, the shell's convention for SIGINT, here returned as an ordinary exit
        // code.
        EXPECT_EQ(run.exitCode, 130) << "ended by signal " << run.signal << "; " << run.err;
        EXPECT_THAT(run.err, HasSubstr("vantrell-cli: interrupted"));
        std::string listing;
        std::set<std::string> expected = {"k.html"};
        // Stops before k, giving ten listed paths from a.html to j.html. They are compared as one
        // string, so several workers must still list them in input order. The folder holds eleven
        // names, because k.html was there before and is not listed.
        for (char letter = 'a'; letter < 'k'; ++letter) {
            listing += enc + "/" + letter + ".html\n";
            expected.insert(std::string(1, letter) + ".html");
        }
        EXPECT_EQ(run.out, listing);
        EXPECT_EQ(Names(enc), expected) << "a file in place is not listed, or one was left half done";
        EXPECT_EQ(ReadBytes(enc + "/k.html"), "from before");
    }
}

TEST_F(CompanionFaults, OutputFolderThatCannotBeWrittenKeepsTheOldOutput)
{
    const std::string oldPage = "old page\r\n";
    const std::string b = Input("b.html", "<p>new</p>\n");

    struct TCase {
        const char* name;
        // A shared_ptr<void> can own either kind of lock and still destroy it as its real type.
        // The loop holds it for one turn, so the first lock is gone before the next case writes
        // its old page.
        std::function<std::shared_ptr<void>(std::string& whyNot)> lock;  // null: skip with whyNot
    };
    const TCase cases[] = {
        {"read-only mount",
         [&](std::string& whyNot) -> std::shared_ptr<void> {
             std::shared_ptr<test::TTmpfsMount> disk =
                 test::TTmpfsMount::Mount(out, "size=1m,mode=0755", false, whyNot);
             if (!disk)
                 return nullptr;
             // The old page has to go in while the mount still accepts writes.
             WriteBytes(out + "/b.html", oldPage);
             if (!disk->MakeReadOnly()) {
                 whyNot = "cannot remount the tmpfs read-only";
                 return nullptr;
             }
             return disk;
         }},
        {"immutable folder",
         [&](std::string& whyNot) -> std::shared_ptr<void> {
             // Written first for the same reason: an immutable folder takes no new entries.
             WriteBytes(out + "/b.html", oldPage);
             return faults::TImmutable::Set(out, whyNot);
         }},
    };
    std::string skipped;
    std::size_t skips = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string whyNot;
        const std::shared_ptr<void> locked = c.lock(whyNot);
        if (!locked) {
            std::cout << "skipping the " << c.name << ": " << whyNot << std::endl;
            skipped += std::string(c.name) + ": " + whyNot + "; ";
            ++skips;
            continue;
        }

        const TRunResult run = RunCompanion({"encrypt", "-o", out, "--yes", b});

        // The expected text ends at the colon because the system's reason differs between a
        // read-only mount and an immutable folder.
        ExpectFailure(run, "vantrell-cli: Cannot create file " + out + "/b.html: ");
        EXPECT_EQ(ReadBytes(out + "/b.html"), oldPage);
        EXPECT_EQ(Names(out), std::set<std::string>{"b.html"});
    }
    // The test counts as skipped only if neither lock could be set; if one case ran, the other's
    // reason is just printed.
    if (skips == std::size(cases))
        GTEST_SKIP() << skipped;
}

TEST_F(CompanionFaults, InputThatCannotBeReadForPermissionsStopsTheRunWithItsPath)
{
    const std::string a = Input("a.html", "<p>readable</p>\n");
    const std::string secret = Input("secret.html", "<p>root only</p>\n");
    const std::string c = Input("c.html", "<p>after</p>\n");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);

    TRunOptions options;
    std::string program = CompanionProgram();
    if (::geteuid() == 0) {
        // Root reads everything: the companion runs as an unprivileged user instead.
        const auto nobody = test::NobodyIds();
        if (!nobody)
            GTEST_SKIP() << "running as root and the machine has no user \"nobody\" to run the companion as";
        options.runAsUid = nobody->first;
        options.runAsGid = nobody->second;
        // The unprivileged user must be able to pass through the temporary folder to reach the
        // inputs and the program, and to create files in the output folder.
        ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(out.c_str(), 0777), 0);
        // The build folder may be closed to that user (a clone in a folder made by mktemp -d): it runs a copy.
        program = temp / "vantrell-cli";
        std::filesystem::copy_file(CompanionProgram(), program);
        ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    }

    const TRunResult run = RunProgram(program, {"encrypt", "-o", out, a, secret, c}, options);

    // Checked first because 127 is above 0 and would satisfy the exit code check in ExpectFailure
    // without the companion having run.
    ASSERT_NE(run.exitCode, 127) << "the companion could not be started as the unprivileged user";
    ExpectFailure(run, "vantrell-cli: Cannot open file " + secret + ": Permission denied\n");
    EXPECT_EQ(ReadBytes(out + "/a.html"), PageFor("<p>readable</p>\n"));
    // Without -k the run ends at the unreadable file: a.html stays in place and c.html is not
    // reached.
    EXPECT_EQ(Names(out), std::set<std::string>{"a.html"});
}

} // namespace
} // namespace vantrell
