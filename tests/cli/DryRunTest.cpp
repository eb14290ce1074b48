// SPDX-License-Identifier: MIT
// --dry-run as a prediction: the same listing, "kept:" lines, failures and exit status as the run it stands for,
// with nothing written.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CompanionFiles.h"
#include "PageFile.h"
#include "ProcessRunner.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using namespace test;
namespace fs = std::filesystem;

const std::string Cli = VANTRELL_CLI_PATH;

class DryRun : public TCompanionFiles {
protected:
    // Every file below `folder`, by path, with its bytes.
    std::vector<std::pair<std::string, std::string>> Tree(const std::string& folder)
    {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            files.emplace_back(entry.path().string(), entry.is_regular_file() ? ReadBytes(entry.path().string()) : "/");
        std::sort(files.begin(), files.end());
        return files;
    }
};

struct PlanCase {
    std::string name;
    std::vector<std::string> args; // after the command; "@in" and "@out" stand for the folders
    TStdin stdinKind = TStdin::DevNull;
};

std::vector<std::string> Expand(std::vector<std::string> args, const std::string& in, const std::string& out)
{
    for (std::string& arg : args) {
        if (arg.starts_with("@in"))
            arg = in + arg.substr(3);
        else if (arg.starts_with("@out"))
            arg = out + arg.substr(4);
    }
    return args;
}

// For each case the dry run prints on both streams and exits as the real run then does, and changes nothing.
TEST_F(DryRun, PrintsWhatTheRunPrintsAndWritesNothing)
{
    Input("plain.html", "<p>plain</p>\n");
    Input("server.html", "<p><?php echo 1; ?></p>\n");
    Input("binary.html", std::string("ab\0cd", 5));
    Input("done.html", MakePageBytes("<p>done</p>", TPageLayout::Classic, "x"));
    Input("site/a.html", "<p>a</p>");
    Input("site/b.css", "p{}");
    Input("site/c.htm", "<p>c</p>");
    Input("site/c.htm.orig", "<p>older c</p>");
    Input("exists/plain.html", "<p>plain</p>\n");
    WriteBytes(out + "/plain.html", "older output");

    const std::vector<PlanCase> cases = {
        {"missing input", {"encrypt", "-o", "@out/new", "@in/plain.html", "@in/gone.html", "-k"}},
        {"server code", {"encrypt", "-o", "@out/new", "@in/server.html"}},
        {"text after a NUL", {"encrypt", "-k", "-o", "@out/new", "@in/binary.html", "@in/plain.html"}},
        {"already a script page", {"encrypt", "-o", "@out/new", "@in/done.html"}},
        {"not a script page", {"decrypt", "-o", "@out/new", "@in/plain.html"}},
        {"kept with -n", {"encrypt", "-n", "-o", "@out", "@in/plain.html"}},
        {"kept off a terminal", {"encrypt", "-o", "@out", "@in/plain.html"}},
        {"replaced with -y", {"encrypt", "-y", "-o", "@out", "@in/plain.html"}},
        {"backup kept", {"encrypt", "-n", "--in-place=.orig", "-r", "@in/site"}},
        {"site", {"encrypt", "-r", "-k", "-o", "@out/site", "@in/site", "@in/server.html"}},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = Tree(temp.Path());
        std::vector<std::string> dry = Expand(c.args, in, out);
        dry.insert(dry.begin() + 1, "--dry-run");
        const auto planned = RunProgram(Cli, dry, {c.stdinKind});
        EXPECT_EQ(Tree(temp.Path()), before) << "the dry run changed something";

        const auto run = RunProgram(Cli, Expand(c.args, in, out), {c.stdinKind});
        EXPECT_EQ(planned.exitCode, run.exitCode) << planned.err << "\n---\n" << run.err;
        EXPECT_EQ(planned.err, run.err);
        // The run lists paths; the dry run the same paths, each after what would be done to it.
        std::string listed;
        std::istringstream lines(planned.out);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t space = line.find(' ');
            ASSERT_NE(space, std::string::npos) << line;
            const std::string verb = line.substr(0, space);
            EXPECT_THAT(verb, ::testing::AnyOf("write", "copy", "backup")) << line;
            if (verb != "backup")
                listed += line.substr(space + 1) + "\n";
        }
        EXPECT_EQ(listed, run.out);

        // Put back what the real run changed, for the next case.
        fs::remove_all(out);
        fs::create_directory(out);
        WriteBytes(out + "/plain.html", "older output");
        WriteBytes(in + "/site/a.html", "<p>a</p>");
        WriteBytes(in + "/site/c.htm", "<p>c</p>");
        WriteBytes(in + "/site/c.htm.orig", "<p>older c</p>");
        fs::remove(in + "/site/a.html.orig");
    }
}

// At a terminal the run would ask; the dry run asks nothing and says so.
TEST_F(DryRun, AQuestionTheRunWouldAskIsListed)
{
#ifdef _WIN32
    GTEST_SKIP() << "the runner has no terminal to give the companion on Windows";
#endif
    const std::string page = Input("plain.html", "<p>plain</p>\n");
    WriteBytes(out + "/plain.html", "older output");
    const auto planned = RunProgram(Cli, {"encrypt", "--dry-run", "-o", out, page}, {TStdin::Terminal});
    EXPECT_EQ(planned.exitCode, 0);
    EXPECT_EQ(planned.out, "ask " + OutputPathOf(out, "plain.html") + "\n");
    EXPECT_EQ(ReadBytes(out + "/plain.html"), "older output");
}

} // namespace
} // namespace vantrell
