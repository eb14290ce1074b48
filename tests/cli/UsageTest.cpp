// SPDX-License-Identifier: MIT
// Usage errors as a user meets them: one line saying what was wrong and what is allowed, the line that points to
// --help, exit status 2, and nothing written.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CompanionFiles.h"
#include "ProcessRunner.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using namespace test;

const std::string Cli = VANTRELL_CLI_PATH;

std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? ReadBytes(entry.path().string()) : "(folder)";
    return files;
}

class Usage : public TCompanionFiles {};

TEST_F(Usage, EachErrorSaysWhatWasWrongAndWhatIsAllowed)
{
    const std::string page = Input("a.html", "<p>a</p>\n");
    const std::string site = temp / "site";
    std::filesystem::create_directories(site);
    WriteBytes(site + "/a.html", "<p>a</p>\n");
    const std::string fresh = temp / "never-made";
    const std::string jobs = "-j takes a number of files from 1 to 128";
    struct TCase {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<TCase> cases = {
        // -j reads decimal digits alone: no sign, no fraction, no other base.
        {{"encrypt", "-j", "-1", "-o", fresh, page}, jobs},
        {{"encrypt", "-j", "abc", "-o", fresh, page}, jobs},
        {{"encrypt", "-j", "1.5", "-o", fresh, page}, jobs},
        {{"encrypt", "-j", "0x10", "-o", fresh, page}, jobs},
        {{"encrypt", "--jobs=-1", "-o", fresh, page}, jobs},
        {{"encrypt", "-j", "", "-o", fresh, page}, jobs},
        {{"encrypt", "-j", "0", "-o", fresh, page}, jobs},
        {{"encrypt", "-j", "99999999999", "-o", fresh, page}, jobs},
        {{"encrypt", "--charset", "utf-8", "-o", fresh, page},
         "unknown character set utf-8: --charset takes gbk, big5, shift_jis or none"},
        {{"encrypt", "--layout", "fancy", "-o", fresh, page},
         "unknown layout fancy: --layout takes classic, modern or locked"},
        {{"encrypt", "-o", page, page},
         "the output folder " + page + " is a file: -o names a folder, made if it does not exist"},
        {{"verify", "-o", page, page},
         "the output folder " + page + " is a file: -o names a folder, made if it does not exist"},
        {{"encrypt", "-r", "-o", "-", "-"}, "-r walks folders, so it takes no standard input (\"-o - -\")"},
        {{"encrypt", "-x", "-o", fresh, page}, "unknown option -x: the options are those --help lists"},
        {{"encrypt", "--colour", "-o", fresh, page}, "unknown option --colour: the options are those --help lists"},
        {{"scramble", "-o", fresh, page}, "unknown command scramble: the commands are encrypt, decrypt and verify"},
        {{"-o", fresh}, "no command given: encrypt, decrypt or verify comes first"},
        {{"encrypt", "-o", "", page}, "the output folder is empty: -o takes a folder's name (-o DIR)"},
        {{"encrypt", "-r", "--ext", "", "-o", fresh, site}, "--ext names no ending: give one or more (--ext html,php)"},
        // The run's own refusals, found by its plan before any folder is made.
        {{"encrypt", "-r", "-o", site + "/out", site},
         "the output folder '" + site + "/out' lies inside the input folder '" + site +
             "': -o takes a folder outside every FOLDER -r walks"},
        {{"verify", "-r", "-o", site + "/out", site},
         "the output folder '" + site + "/out' lies inside the input folder '" + site +
             "': -o takes a folder outside every FOLDER -r walks"},
        {{"encrypt", "-r", "-o", fresh, page, in + "/a.html"},
         "'" + page + "' and '" + page + "' would both be written to '" + OutputPathOf(fresh, "a.html") +
             "': each output takes one input, so name a page once"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto before = Snapshot(temp.Path());

        const auto run = RunProgram(Cli, c.args, {TStdin::Pipe, ""});

        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "vantrell-cli: " + c.message + "\nTry 'vantrell-cli --help'\n");
        EXPECT_EQ(Snapshot(temp.Path()), before) << "something was written";
    }
}

// The window refuses the same inputs (tests/form/MainFormTest.cpp): a page given by itself and inside a folder
// -r walks would be written twice to one path, the second time over the first.
TEST_F(Usage, APageGivenByItselfAndInsideAWalkedFolderIsRefusedBeforeAnythingIsWritten)
{
    const std::string site = temp / "site";
    std::filesystem::create_directories(site + "/sub");
    WriteBytes(site + "/index.html", "<p>home</p>\n");
    WriteBytes(site + "/sub/b.html", "<p>b</p>\n");
    const std::string fresh = temp / "never-made";
    for (const std::vector<std::string>& operands : std::vector<std::vector<std::string>>{
             {site, site + "/index.html"}, {site + "/index.html", site}, {site, site}}) {
        SCOPED_TRACE(::testing::PrintToString(operands));
        std::vector<std::string> args = {"encrypt", "-r", "-y", "-o", fresh};
        args.insert(args.end(), operands.begin(), operands.end());

        const auto run = RunProgram(Cli, args);

        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("would both be written to"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(fresh)) << "the output folder was made for a refused run";
    }
}

} // namespace
} // namespace vantrell
