// SPDX-License-Identifier: MIT
#include "StageWriter.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include "FixturePages.h"
#include "ProcessRunner.h"
#include "TempDir.h"

namespace vantrell::test {

namespace {

// The companion's usage errors; its other failures exit 1.
constexpr int kUsageError = 2;

const char* LayoutName(TPageLayout layout)
{
    switch (layout) {
    case TPageLayout::Modern: return "modern";
    case TPageLayout::Locked: return "locked";
    case TPageLayout::Classic: break;
    }
    return "classic";
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

} // namespace

std::string StageCli()
{
    const char* cli = std::getenv("VANTRELL_STAGE_CLI");
    return cli != nullptr ? cli : "";
}

std::vector<std::string> CliPages(const std::vector<TStageOriginal>& originals, const TStageRun& run)
{
    const TTempDir folder;
    const std::filesystem::path in = std::filesystem::path(folder.Path()) / "in";
    const std::filesystem::path out = std::filesystem::path(folder.Path()) / "out";
    std::filesystem::create_directories(in);
    // --force: the library call the stages make otherwise checks no server code either.
    std::vector<std::string> args = {"encrypt", "-q", "--force", "-o", out.string(), "--layout",
                                     LayoutName(run.layout)};
    if (run.charset)
        args.insert(args.end(), {"--charset", CharsetName(*run.charset)});
    if (run.clearHead)
        args.push_back("--clear-head");
    if (run.layout == TPageLayout::Locked) {
        WriteBytes(folder / "password", run.password + "\n");
        args.insert(args.end(), {"--password-file", folder / "password"});
    }
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (const TStageOriginal& original : originals) {
        names.push_back(std::filesystem::path(original.name).filename().string());
        if (!taken.insert(names.back()).second)
            throw std::runtime_error("two originals of one run named " + names.back());
        WriteBytes((in / names.back()).string(), original.bytes);
        args.push_back((in / names.back()).string());
    }
    const TRunResult result = RunProgram(StageCli(), args);
    if (result.exitCode == kUsageError)
        throw TNotWritable(StageCli() + " cannot write " + std::string(LayoutName(run.layout)) + " pages" +
                           (run.clearHead ? " with --clear-head" : "") + ": " + FirstLine(result.err));
    if (result.exitCode != 0)
        throw std::runtime_error(StageCli() + " encrypt failed (exit " + std::to_string(result.exitCode) +
                                 "): " + FirstLine(result.err));
    std::vector<std::string> pages;
    for (const std::string& name : names)
        pages.push_back(ReadBytes((out / name).string()));
    return pages;
}

} // namespace vantrell::test
