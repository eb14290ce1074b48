// SPDX-License-Identifier: MIT
// The safe save on POSIX ground: the mode a new output gets, and a file that takes the output's name while the
// save is being written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FileIO.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using namespace test;

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return 07777;
    return info.st_mode & 07777;
}

// The two ways a save is put in place: alone (the window's saves of lists) and in a run's session.
struct TCommitWay {
    const char* name;
    std::function<void(fileio::TSaveFile&)> commit;
};

std::vector<TCommitWay> CommitWays()
{
    return {
        {"alone", [](fileio::TSaveFile& save) { save.Commit(); }},
        {"in a session",
         [](fileio::TSaveFile& save) {
             fileio::TSaveSession session;
             session.Commit(save);
             session.Flush();
         }},
    };
}

// A new output gets what a plain create of the same file would: 0666 less the umask.
TEST(SaveFile, NewOutputHasThePlainCreatesMode)
{
    for (const TCommitWay& way : CommitWays()) {
        for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}, mode_t{0}}) {
            SCOPED_TRACE(std::string(way.name) + ", umask " + std::to_string(mask));
            TTempDir dir;
            const mode_t previous = ::umask(mask);
            {
                fileio::TSaveFile save(dir / "page.html");
                save.Append("new");
                way.commit(save);
            }
            const int plain = ::open((dir / "plain").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            ::umask(previous);
            ASSERT_GE(plain, 0);
            ::close(plain);
            EXPECT_EQ(ModeOf(dir / "page.html"), ModeOf(dir / "plain"));
            EXPECT_EQ(ModeOf(dir / "page.html"), 0666u & ~mask);
            EXPECT_EQ(ReadBytes(dir / "page.html"), "new");
        }
    }
}

// The mode of the file a save holds open in `dir` before it is put in place; 07777 when none is found.
mode_t ModeWhileWritten(const std::string& dir)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (error || !target.starts_with(dir + "/"))
            continue;
        struct stat info {};
        if (::stat(entry.path().c_str(), &info) == 0 && S_ISREG(info.st_mode))
            return info.st_mode & 07777;
    }
    return 07777;
}

// A save asked for its input's bits gets them as a copy does, less the umask, or exactly; from its creation on, so
// a private page's bytes are never readable by others, not even before the file has its name. Replacing a file,
// an exact mode wins over the old file's.
TEST(SaveFile, OutputTakesTheBitsItIsGivenLessTheUmaskOrExactly)
{
    struct TCase {
        unsigned bits;
        bool exact;
        mode_t mask;
        bool replaces;
        mode_t expected;
    };
    const std::vector<TCase> cases = {
        {0600, false, 022, false, 0600},
        {0755, false, 022, false, 0755},
        {0755, false, 077, false, 0700},
        {0640, false, 0, false, 0640},
        {0444, false, 022, false, 0444},
        {0600, true, 022, false, 0600},
        {0755, true, 077, false, 0755},
        {0600, true, 022, true, 0600},   // the old file's 0644 is not kept
        {0755, true, 022, true, 0755},
        {0600, false, 022, true, 0644},  // not exact: the old file's readers, as before
    };
    for (const TCommitWay& way : CommitWays()) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", bits " + std::to_string(c.bits) + (c.exact ? " exactly" : "") +
                         ", umask " + std::to_string(c.mask) + (c.replaces ? ", replacing" : ""));
            TTempDir dir;
            const std::string target = dir / "page.html";
            if (c.replaces) {
                WriteBytes(target, "old");
                ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
            }
            const mode_t previous = ::umask(c.mask);
            {
                fileio::TSaveFile save(target, {c.bits, c.exact});
                ::umask(previous);
                EXPECT_EQ(ModeWhileWritten(std::filesystem::canonical(dir.Path()).string()),
                          c.exact ? c.bits : c.bits & ~c.mask)
                    << "before any byte";
                save.Append("new");
                way.commit(save);
            }
            EXPECT_EQ(ModeOf(target), c.expected);
            EXPECT_EQ(ReadBytes(target), "new");
        }
    }
}

// The output's name is free when the save begins and taken before it is put in place (another program, or a
// run's question answered meanwhile): the file there is replaced whole, as an output that existed is, and keeps
// its readers; nothing is left beside it.
TEST(SaveFile, FileThatTakesTheNameMeanwhileIsReplacedWhole)
{
    for (const TCommitWay& way : CommitWays()) {
        SCOPED_TRACE(way.name);
        TTempDir dir;
        const std::string target = dir / "page.html";
        fileio::TSaveFile save(target);
        save.Append(std::string(100000, 'n'));
        WriteBytes(target, "meanwhile");
        ASSERT_EQ(::chmod(target.c_str(), 0440), 0);
        save.Append("end");

        way.commit(save);

        EXPECT_EQ(ReadBytes(target), std::string(100000, 'n') + "end");
        EXPECT_EQ(ModeOf(target), 0640u);
        EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"page.html"});
    }
}

// An output big enough to be sent to the disk in pieces while it is written arrives whole, new or replacing.
TEST(SaveFile, BigOutputArrivesWhole)
{
    std::string expected;
    for (int piece = 0; expected.size() < (std::size_t{20} << 20) + 12345; ++piece)
        expected += std::string((std::size_t{1} << 20) + 77, static_cast<char>('a' + piece % 26));
    for (const TCommitWay& way : CommitWays()) {
        for (const bool replaces : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (replaces ? ", replacing" : ", new"));
            TTempDir dir;
            if (replaces)
                WriteBytes(dir / "big.html", "old");
            fileio::TSaveFile save(dir / "big.html");
            for (std::size_t at = 0; at < expected.size(); at += 999999)
                save.Append(std::string_view(expected).substr(at, 999999));
            way.commit(save);
            EXPECT_TRUE(ReadBytes(dir / "big.html") == expected);
        }
    }
}

// A save dropped, on purpose or by an error, leaves nothing in the folder and the old output as it was.
TEST(SaveFile, DroppedSaveLeavesNothingBehind)
{
    TTempDir dir;
    WriteBytes(dir / "old.html", "old");
    {
        fileio::TSaveFile dropped(dir / "old.html");
        dropped.Append("new");
    }
    {
        fileio::TSaveFile abandoned(dir / "new.html");
        abandoned.Append("new");
        abandoned.Abandon();
    }
    EXPECT_EQ(ReadBytes(dir / "old.html"), "old");
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"old.html"});
}

// A run takes a free name at once and leaves a held one, whatever holds it, for its question: nothing there is
// touched until the save is committed the full way, which then replaces a file whole.
TEST(SaveFile, CommitIfNewTakesOnlyAFreeName)
{
    TTempDir dir;
    WriteBytes(dir / "old.html", "old");
    ASSERT_EQ(::mkdir((dir / "folder.html").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("nowhere", (dir / "dangling.html").c_str()), 0);
    fileio::TSaveSession session;
    for (const char* name : {"old.html", "folder.html", "dangling.html"}) {
        SCOPED_TRACE(name);
        fileio::TSaveFile save(dir / name);
        save.Append("new");
        EXPECT_FALSE(session.CommitIfNew(save));
        if (std::string_view(name) == "old.html") {
            EXPECT_EQ(ReadBytes(dir / name), "old");
            session.Commit(save);
            EXPECT_EQ(ReadBytes(dir / name), "new");
        }
    }
    struct stat link {};
    EXPECT_EQ(::lstat((dir / "dangling.html").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    fileio::TSaveFile fresh(dir / "new.html");
    fresh.Append("fresh");
    EXPECT_TRUE(session.CommitIfNew(fresh));
    session.Flush();
    EXPECT_EQ(ReadBytes(dir / "new.html"), "fresh");
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"old.html", "folder.html", "dangling.html", "new.html"}));
}

} // namespace
} // namespace vantrell
