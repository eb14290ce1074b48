// SPDX-License-Identifier: MIT
// What stands at an output path: its kind, its other names, and which file it is, so that a file put in its place
// is told from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "OutputPathState.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using namespace test;
namespace fs = std::filesystem;
using TKind = TOutputPathState::TKind;

TEST(OutputPathState, TellsKindsAndOtherNames)
{
    TTempDir dir;
    WriteBytes(dir / "alone.html", "a");
    WriteBytes(dir / "linked.html", "b");
    fs::create_hard_link(dir / "linked.html", dir / "second.html");
    fs::create_hard_link(dir / "linked.html", dir / "third.html");
    fs::create_directory(dir / "folder");

    struct TCase {
        std::string name;
        TKind kind;
        std::uint64_t otherNames;
    };
    const TCase cases[] = {
        {"alone.html", TKind::File, 0},
        {"linked.html", TKind::File, 2},
        {"folder", TKind::Other, 0},
        {"missing.html", TKind::Absent, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TOutputPathState state = ExamineOutputPath(dir / c.name);
        EXPECT_EQ(state.kind, c.kind);
        EXPECT_EQ(state.otherNames, c.otherNames);
        EXPECT_FALSE(state.link);
    }
}

TEST(OutputPathState, AnotherFileOrTheSameOneWrittenToIsAnotherIdentity)
{
    TTempDir dir;
    const std::string path = dir / "page.html";
    WriteBytes(path, "asked about");
    const TFileIdentity asked = ExamineOutputPath(path).identity;
    EXPECT_EQ(ExamineOutputPath(path).identity, asked) << "the same file, untouched";

    WriteBytes(path, "written to, longer");
    const TFileIdentity written = ExamineOutputPath(path).identity;
    EXPECT_NE(written, asked);

    WriteBytes(dir / "spare.html", "written to, longer");  // the same size, another file
    fs::rename(dir / "spare.html", path);
    EXPECT_NE(ExamineOutputPath(path).identity, written);
}

} // namespace
} // namespace vantrell
