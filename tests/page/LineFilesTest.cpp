// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "Exception.h"
#include "Failure.h"
#include "LineList.h"
#include "RandomBytes.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using namespace test;

// Checks line lists against files on disk: loading must give the same text form as splitting the
// same bytes in memory, and saving must leave exactly the list's text form in the file.
TEST(LoadLines, ReadsWholeFileThroughSplitLines)
{
    TTempDir dir;
    std::mt19937 rng(31337);
    // No NUL, so that every byte counts, in sizes on both sides of where a read comes in pieces.
    for (const std::size_t size : {std::size_t{1}, std::size_t{4095}, std::size_t{256} << 10,
                                   (std::size_t{256} << 10) + 1, (std::size_t{3} << 20) + 7}) {
        std::string bytes = testing::RandomBytes(rng, size);
        std::replace(bytes.begin(), bytes.end(), '\0', 'z');
        WriteBytes(dir / "big.bin", bytes);
        EXPECT_EQ(LoadLines(dir / "big.bin").TextForm(), SplitLines(bytes).TextForm()) << size;
    }

    WriteBytes(dir / "empty.txt", "");
    EXPECT_EQ(LoadLines(dir / "empty.txt").Count(), 0u);
}

TEST(SaveLines, WritesTextFormReplacingLongerFileAndLeavesNothingElse)
{
    TTempDir dir;
    const std::string target = dir / "out.htm";
    // Longer than the 7 bytes saved next, so a write that did not cut the file short would leave
    // 'o's after them.
    WriteBytes(target, std::string(5000, 'o'));

    TLineList list;
    list.Add("<p>");
    list.Add("");
    SaveLines(list, target);
    EXPECT_EQ(ReadBytes(target), "<p>\r\n\r\n");

    SaveLines(TLineList(), target);
    EXPECT_EQ(ReadBytes(target), "");
    // A working file left behind by either save would show up here as a second name.
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"out.htm"});
}

} // namespace
} // namespace vantrell
