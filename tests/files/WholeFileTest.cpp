// SPDX-License-Identifier: MIT
// Whole files read and replaced: what is refused on any system.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "Failure.h"
#include "FileIO.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using namespace test;

TEST(ReadWholeFile, FailsOnMissingFileAndFolder)
{
    TTempDir dir;
    std::filesystem::create_directory(dir / "folder");
    for (const std::string& path : {dir / "missing.txt", dir / "folder"})
        EXPECT_EQ(FailureOf([&] { fileio::ReadWholeFile(path); }), "Cannot open file " + path);
}

TEST(ReplaceWholeFile, FailsToCreateInMissingFolderOrOverFolder)
{
    TTempDir dir;
    const std::string inMissing = dir / "missing/out.htm";
    EXPECT_EQ(FailureOf([&] { fileio::ReplaceWholeFile(inMissing, "x\r\n"); }), "Cannot create file " + inMissing);

    const std::string folder = dir / "taken";
    std::filesystem::create_directory(folder);
    WriteBytes(folder + "/inside.txt", "kept");
    EXPECT_EQ(FailureOf([&] { fileio::ReplaceWholeFile(folder, "x\r\n"); }), "Cannot create file " + folder);
    EXPECT_EQ(ReadBytes(folder + "/inside.txt"), "kept");
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"taken"});
}

} // namespace
} // namespace vantrell
