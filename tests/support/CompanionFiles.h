// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProcessRunner.h"
#include "TempDir.h"

namespace vantrell::test {

// A path the user typed (`path`, a FILE, -o or --password-file) as every message names it: as typed, but on
// Windows with the system's backslash in place of each "/".
inline std::string ShownPathOf(std::string path)
{
#ifdef _WIN32
    for (char& c : path)
        c = c == '/' ? '\\' : c;
#endif
    return path;
}

// The path the companion names for `name` written into the output folder `folder`: joined with the system's own
// separator, as a user of that system writes a path (on Windows a "/" in the folder becomes one too, so the path
// has one separator).
inline std::string OutputPathOf(const std::string& folder, const std::string& name)
{
#ifdef _WIN32
    return ShownPathOf(folder + "\\" + name);
#else
    return folder + "/" + name;
#endif
}

// The path a walk of `folder` names for what it finds at `relative` ("sub/a.htm"): with the system's own
// separator throughout, as OutputPathOf.
inline std::string WalkedPathOf(const std::string& folder, const std::string& relative)
{
    return OutputPathOf(folder, relative);
}

#ifdef VANTRELL_CLI_PATH
// The companion under test, where the build put it.
inline std::string CompanionProgram() { return VANTRELL_CLI_PATH; }

// The companion run as its own process with `args`, as a user starts it.
inline TRunResult RunCompanion(const std::vector<std::string>& args, const TRunOptions& options = {})
{
    return RunProgram(CompanionProgram(), args, options);
}
#endif

// A companion run's ground: a temporary folder holding the inputs' folder `in` and the output folder `out`.
class TCompanionFiles : public ::testing::Test {
protected:
    TTempDir temp;
    std::string in = temp / "in";
    std::string out = temp / "out";

    void SetUp() override
    {
        // Readable by all whatever the umask: some runs drop to another user.
        for (const std::string& folder : {in, out}) {
            ASSERT_TRUE(std::filesystem::create_directory(folder)) << folder;
            std::filesystem::permissions(folder, std::filesystem::perms(0755));
        }
    }

    // A file in `in`, with the folders its name holds; its full path.
    std::string Input(const std::string& name, const std::string& bytes)
    {
        const std::string path = in + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteBytes(path, bytes);
        return path;
    }
};

} // namespace vantrell::test
