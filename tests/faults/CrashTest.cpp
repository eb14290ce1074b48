// SPDX-License-Identifier: MIT
// The companion killed at chosen points of a run: at every write, flush, link and rename it makes (strace's fault
// injection stops it with SIGKILL on entering the Nth such call). After each stop, every output that existed
// before holds its old bytes or its complete new bytes, and every new output is absent or complete. The order of
// flushes that carries the same promise across a power loss is checked from a trace of the same run.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LineList.h"
#include "PageFile.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;

const std::string Cli = VANTRELL_CLI_PATH;

std::string PageFor(const std::string& bytes) { return MakeScriptPageFrom(SplitLines(bytes)).TextForm(); }

// Runs a shell command line; its exit status, or 128 + signal.
int Shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    if (status == -1)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool StraceCanInject()
{
    return Shell("strace -qq -o /dev/null -e trace=none -e inject=write:retval=0:when=1000 /bin/true 2>/dev/null") ==
           0;
}

std::string Quote(const std::string& text) { return "'" + text + "'"; }

class CrashPoints : public ::testing::Test {
protected:
    TTempDir temp;
    std::string in = temp / "in";
    std::string out = temp / "out";
    // Two outputs exist before the run, two do not; big enough that each takes several writes.
    const std::vector<std::string> names{"old1.html", "new1.html", "old2.html", "new2.html"};
    std::vector<std::string> inputs;

    std::string Text(const std::string& name) const { return std::string(300 * 1024, 'a') + "<p>" + name + "</p>\n"; }
    static bool Existed(const std::string& name) { return name.rfind("old", 0) == 0; }
    static std::string OldBytes(const std::string& name) { return "the old " + name + "\r\n"; }

    void SetUp() override
    {
        if (!StraceCanInject())
            GTEST_SKIP() << "strace with fault injection is not available here (package strace, and ptrace allowed)";
        ASSERT_EQ(::mkdir(in.c_str(), 0755), 0);
        for (const std::string& name : names) {
            WriteBytes(in + "/" + name, Text(name));
            inputs.push_back(in + "/" + name);
        }
    }

    void FreshOutputs()
    {
        std::filesystem::remove_all(out);
        ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
        for (const std::string& name : names)
            if (Existed(name))
                WriteBytes(out + "/" + name, OldBytes(name));
    }

    // The run killed on entering each of its calls of the kinds that change files, one point per run: how many
    // times each kind stopped it.
    std::map<std::string, int> KillEverywhere(bool withoutProc);

    // Without /proc a file made with no name cannot be linked in, so every save takes a named temporary: run so,
    // in a mount namespace of its own where /proc is an empty folder.
    std::string Command(const std::string& straceOptions, bool withoutProc = false) const
    {
        // LeakSanitizer cannot work under a tracer and aborts at exit; in a sanitizer build it must stay out.
        std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -qq " +
                              straceOptions + " " + Quote(Cli) + " encrypt --yes -o " + Quote(out);
        for (const std::string& input : inputs)
            command.append(" ").append(Quote(input));
        command += " >/dev/null 2>&1";
        if (!withoutProc)
            return command;
        const std::string script = temp / "run.sh";
        WriteBytes(script, command + "\n");
        return WithoutProc("exec sh " + Quote(script));
    }

    static std::string WithoutProc(const std::string& command)
    {
        return "unshare -m --propagation private sh -c " +
               Quote("mount -t tmpfs none /proc 2>/dev/null && " + command);
    }
};

TEST_F(CrashPoints, EveryOutputIsOldOrCompleteNewWhereverTheRunIsKilled)
{
    for (const bool withoutProc : {false, true}) {
        SCOPED_TRACE(withoutProc ? "named temporaries (no /proc)" : "files made with no name");
        // A sanitizer build reads /proc as it starts and cannot run there.
        const std::string runsThere = "test ! -e /proc/self && " + Quote(Cli) + " --version >/dev/null 2>&1";
        if (withoutProc && Shell(WithoutProc(runsThere)) != 0) {
            std::cerr << "no mount namespace here (needs root), or the companion needs /proc: the named temporaries' "
                         "crash points are not tried\n";
            continue;
        }
        std::map<std::string, int> stops = KillEverywhere(withoutProc);
        int all = 0;
        for (const auto& [call, count] : stops)
            all += count;
        EXPECT_GT(all, 8) << "too few points were tried";
        // Each output takes its name by a rename on the named way; on the other only the old ones do.
        EXPECT_EQ(stops["rename"], withoutProc ? 4 : 2);
    }
}

std::map<std::string, int> CrashPoints::KillEverywhere(bool withoutProc)
{
    std::map<std::string, int> stops;
    for (const std::string call : {"write", "fsync", "linkat", "rename", "syncfs"}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(call + " #" + std::to_string(n));
            FreshOutputs();
            const int status = Shell(
                Command("-o /dev/null -e inject=" + call + ":signal=KILL:when=" + std::to_string(n), withoutProc));
            for (const std::string& name : names) {
                const std::string path = out + "/" + name;
                if (!std::filesystem::exists(path)) {
                    EXPECT_FALSE(Existed(name)) << name << ": an old output vanished";
                    continue;
                }
                const std::string now = ReadBytes(path);
                const bool complete = now == PageFor(Text(name));
                EXPECT_TRUE(complete || (Existed(name) && now == OldBytes(name)))
                    << name << " holds " << now.size() << " bytes that are neither old nor new";
            }
            if (status != 128 + SIGKILL) {
                EXPECT_EQ(status, 0) << "the run neither finished nor was stopped";
                break;
            }
            ++stops[call];
            if (n >= 10000) {
                ADD_FAILURE() << "the run never finished";
                break;
            }
        }
    }
    return stops;
}

// After a power loss only what was flushed counts. A replaced output must be flushed before its rename, and the
// run's one flush of the file system must come after the last output took its name, before the run ends. A file
// made without a name is known in the trace by its descriptor until a link names it.
TEST_F(CrashPoints, FlushesComeBeforeEachReplaceAndAfterTheLastRename)
{
    FreshOutputs();
    const std::string trace = temp / "trace";
    ASSERT_EQ(Shell(Command("-y -o " + Quote(trace) +
                            " -e trace=fsync,rename,renameat,renameat2,link,linkat,syncfs")),
              0);

    std::ifstream file(trace);
    std::set<std::string> flushed;  // temporary files flushed so far
    std::map<std::string, std::string> linkedAs;  // descriptor of a file made without a name: the name it got
    std::vector<std::string> renamedOver;
    int lastRename = -1, syncAfter = -1, line = 0;
    const std::regex fsyncCall(R"re(fsync\((\d+)<([^>]+)>(\(deleted\))?\) += 0)re");
    const std::regex renameCall(R"re(^(\d+ +)?rename(at2?)?\(.* += 0$)re");
    const std::regex linkCall(R"re(^(\d+ +)?linkat\(.*"/proc/self/fd/(\d+)".* += 0$)re");
    const std::regex quoted(R"re("([^"]*)")re");
    const auto absolute = [](const std::string& path) {
        // A relative path in the trace is relative to the companion's folder, which is the test's own.
        return std::filesystem::absolute(path).string();
    };
    for (std::string text; std::getline(file, text); ++line) {
        std::smatch match;
        if (std::regex_search(text, match, fsyncCall)) {
            const auto named = linkedAs.find(match[1]);
            flushed.insert(match[3].matched && named != linkedAs.end() ? named->second : match[2].str());
        } else if (std::regex_search(text, match, linkCall)) {
            const std::string fd = match[2];
            std::vector<std::string> paths;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it)
                paths.push_back((*it)[1]);
            ASSERT_EQ(paths.size(), 2u) << text;
            const std::string name = std::filesystem::path(paths[1]).filename().string();
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                linkedAs[fd] = absolute(paths[1]);  // a temporary name, for a rename over an old output
                continue;
            }
            EXPECT_FALSE(Existed(name)) << "an old output replaced by a link: " << text;
            renamedOver.push_back(name);
            lastRename = line;
        } else if (std::regex_search(text, renameCall)) {
            std::vector<std::string> paths;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it)
                paths.push_back((*it)[1]);
            ASSERT_EQ(paths.size(), 2u) << text;
            const std::string from = absolute(paths[0]);
            const std::string name = std::filesystem::path(paths[1]).filename().string();
            if (Existed(name)) {
                EXPECT_EQ(flushed.count(from), 1u) << name << " replaced by a file not yet flushed: " << text;
            }
            renamedOver.push_back(name);
            lastRename = line;
        } else if (text.find("syncfs(") != std::string::npos && text.find("= 0") != std::string::npos) {
            syncAfter = line;
        }
    }
    EXPECT_EQ(renamedOver.size(), names.size());
    EXPECT_GT(syncAfter, lastRename) << "no flush of the new files after the last one took its name";
}

} // namespace
} // namespace vantrell
