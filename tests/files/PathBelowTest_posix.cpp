// SPDX-License-Identifier: MIT
// Paths below a folder a run was given: read, written and made through no link, whatever stands above them.
#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Exception.h"
#include "FileIO.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using namespace test;
namespace fs = std::filesystem;

// The failure `operation` ends with, message and reason, or "" when it ends well.
template <class Operation>
std::string FailureWithReason(Operation operation)
{
    try {
        operation();
    } catch (const Exception& e) {
        // Joined this way, a failure reads like "Cannot open file shown: Invalid cross-device
        // link", which the cases compare whole.
        return e.Message() + ": " + e.Reason();
    }
    return "";
}

// `body` run as it is, then in a child process whose kernel says it has no openat2, as an older kernel or a
// container's system-call filter does: the walk part by part must come to the same.
void WithAndWithoutOpenat2(const std::function<void()>& body)
{
    {
        SCOPED_TRACE("openat2");
        body();
    }
    SCOPED_TRACE("no openat2");
    // A seccomp filter cannot be taken off again, so it goes on a child and the test process keeps
    // its openat2.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The filter loads the system call's number. If it is openat2, the jump of 0 falls through
        // to the ENOSYS answer; otherwise the jump of 1 skips that and the call is allowed.
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
        // Without privileges, the kernel takes a filter only from a process that has given up
        // gaining new ones, so this prctl comes first.
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(2);
        // The child must end here with _exit: returning would run the remaining tests a second
        // time, and destroying its copy of the fixture would delete the folder the parent still
        // uses. HasFailure() also counts failures copied from the parent at the fork.
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The raw status is printed: 256 means a check failed in the child (exit code 1), 512 that the
    // filter could not be installed (exit code 2).
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

class PathBelow : public ::testing::Test {
protected:
    // Declared first because the two paths below are built from it.
    TTempDir temp;
    std::string tree = temp / "tree";
    std::string outside = temp / "outside";

    // Besides the framework's call, SaveEachCase() and MakeEachCase() call this themselves, since
    // the second pass finds on disk what the first one wrote. remove_all deletes a link itself,
    // not what it points to.
    void SetUp() override
    {
        fs::remove_all(tree);
        fs::remove_all(outside);
        fs::create_directories(tree + "/sub");
        fs::create_directories(outside);
        WriteBytes(tree + "/sub/a.html", "inside");
        WriteBytes(outside + "/key.txt", "the key");
        WriteBytes(outside + "/a.html", "the key");
    }
    // A relative target is resolved from the folder that holds the link, so "../outside" placed in
    // tree means the folder beside tree.
    void Link(const std::string& target, const std::string& at) { ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0); }
    void ReadEachCase();
    void SaveEachCase();
    void MakeEachCase();
};

TEST_F(PathBelow, InputIsReadThroughNoLinkBelowItsFolder)
{
    Link("sub/a.html", tree + "/file-link.html");
    Link("../outside", tree + "/folder-link");
    Link(tree, temp / "tree-link");  // above the folder: taken as named
    // Reading changes nothing on disk, so the links made above serve both passes.
    WithAndWithoutOpenat2([&] { ReadEachCase(); });
}

void PathBelow::ReadEachCase()
{
    struct TCase {
        std::string folder, below;
        std::string failure;  // "" when it reads "inside"
    };
    // "shown" is the name handed in for messages; the reason after it gives the real path of the
    // link that was met.
    const std::string opened = "Cannot open file shown: ";
    // The last two cases climb out with ".." instead of a link: from sub, the first ".." returns
    // to tree and the second leaves it. Their reason is the system's text for EXDEV.
    const std::vector<TCase> cases = {
        {tree, "sub/a.html", ""},
        {temp / "tree-link", "sub/a.html", ""},
        {tree, "file-link.html", opened + tree + "/file-link.html has become a symbolic link since its folder was read"},
        {tree, "folder-link/a.html", opened + tree + "/folder-link has become a symbolic link since its folder was read"},
        {tree, "../outside/key.txt", opened + "Invalid cross-device link"},
        {tree, "sub/../../outside/key.txt", opened + "Invalid cross-device link"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.folder + " / " + c.below);
        std::string read;
        const std::string failure = FailureWithReason([&] {
            fileio::TInputFile file("shown", {c.folder, c.below});
            // The 64 bytes are more than any file here holds, and the count ReadAt returns cuts
            // the string to what was read. If opening throws, the string stays empty, as the check
            // below expects.
            read.resize(64);
            read.resize(file.ReadAt(0, read.data(), read.size()));
        });
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(read, c.failure.empty() ? "inside" : "");
    }
}

TEST_F(PathBelow, SaveGoesThroughNoFolderLinkButReplacesALinkAtItsName)
{
    WithAndWithoutOpenat2([&] { SaveEachCase(); });
}

void PathBelow::SaveEachCase()
{
    SetUp();
    Link("../outside", tree + "/folder-link");
    Link("../outside/a.html", tree + "/sub/name-link.html");
    struct TCase {
        std::string below;
        std::string failure;  // "" when the path then holds "new" as a file of its own
    };
    // A link in the last part of the path is replaced by the new file, while a link standing for a
    // folder on the way stops the save.
    const std::vector<TCase> cases = {
        {"sub/new.html", ""},
        {"sub/a.html", ""},
        {"sub/name-link.html", ""},
        {"folder-link/a.html",
         "Cannot create file shown: " + tree + "/folder-link is a symbolic link, which is never written through"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.below);
        const std::string failure = FailureWithReason([&] {
            fileio::TSaveFile save("shown", {}, {tree, c.below});
            save.Append("new");
            save.Commit();
        });
        EXPECT_EQ(failure, c.failure);
        if (c.failure.empty()) {
            // is_symlink looks at the name itself, so this fails if the save wrote through the
            // link instead of replacing it.
            EXPECT_FALSE(fs::is_symlink(tree + "/" + c.below));
            EXPECT_EQ(ReadBytes(tree + "/" + c.below), "new");
        }
        // Checked after each case, successful or not: neither the bytes nor the list of names
        // outside the tree may change.
        EXPECT_EQ(ReadBytes(outside + "/a.html"), "the key");
        EXPECT_EQ(Names(outside), (std::set<std::string>{"a.html", "key.txt"}));
    }
}

TEST_F(PathBelow, FoldersAreMadeThroughNoLink)
{
    WithAndWithoutOpenat2([&] { MakeEachCase(); });
}

void PathBelow::MakeEachCase()
{
    SetUp();
    // SetUp() clears only tree and outside, so this folder would still be there in the second pass
    // and its creation would go untested.
    fs::remove_all(temp / "made-too");
    Link("../outside", tree + "/folder-link");
    fileio::MakeFolders("shown", {tree, "new/deeper"});
    EXPECT_TRUE(fs::is_directory(tree + "/new/deeper"));
    fileio::MakeFolders("shown", {temp / "made-too", "sub"});  // the folder itself as named, made if missing
    EXPECT_TRUE(fs::is_directory(temp / "made-too/sub"));

    // The link is once the last part and once a part on the way; both must fail with the same
    // message, naming the link and not the path asked for.
    for (const std::string below : {"folder-link", "folder-link/deeper"}) {
        SCOPED_TRACE(below);
        EXPECT_EQ(FailureWithReason([&] { fileio::MakeFolders("shown", {tree, below}); }),
                  "Cannot create folder shown: " + tree + "/folder-link is a symbolic link, which is never written "
                                                          "through");
        // A "deeper" listed here would mean the folder had been made through the link.
        EXPECT_EQ(Names(outside), (std::set<std::string>{"a.html", "key.txt"}));
    }
}

} // namespace
} // namespace vantrell
