// SPDX-License-Identifier: MIT
// Ctrl+C at the password prompt gives the terminal back as it was: echo on again, whether the signal then ends the
// program (stream mode, where nothing catches it) or is noted by a handler of its own (a run of files).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Password.h"

namespace vantrell::cli {
namespace {

// A pseudo-terminal whose far end the child takes as its standard input and error.
struct TTerminal {
    int master = -1;
    int slave = -1;
    TTerminal()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        EXPECT_EQ(::grantpt(master), 0);
        EXPECT_EQ(::unlockpt(master), 0);
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        EXPECT_GE(slave, 0);
    }
    ~TTerminal()
    {
        ::close(slave);
        ::close(master);
    }
    bool Echoes() const
    {
        termios mode{};
        return ::tcgetattr(slave, &mode) == 0 && (mode.c_lflag & ECHO) != 0;
    }
    // Until the prompt has turned echo off; false if it never does.
    bool WaitForEchoOff() const
    {
        for (int i = 0; i < 200; ++i) {
            if (!Echoes())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

volatile sig_atomic_t noted = 0;
void Note(int) { noted = 1; }

// The child asks for a password at `terminal`, with SIGINT caught (exit 3 when noted, the answer nothing) or left
// to end it.
pid_t AskInChild(const TTerminal& terminal, bool caught)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::signal(SIGINT, caught ? Note : SIG_DFL);
    ::dup2(terminal.slave, STDIN_FILENO);
    ::dup2(terminal.slave, STDERR_FILENO);
    const std::optional<crypto::TSecret> typed = ReadPasswordAtTerminal("Password: ", false);
    ::_exit(typed ? 4 : noted != 0 ? 3 : 5);
}

TEST(PasswordTerminal, CtrlCAtThePromptGivesTheTerminalBackAsItWas)
{
    for (const bool caught : {false, true}) {
        TTerminal terminal;
        ASSERT_TRUE(terminal.Echoes());
        const pid_t pid = AskInChild(terminal, caught);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(terminal.WaitForEchoOff()) << "the prompt never turned echo off";
        ::kill(pid, SIGINT);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        if (caught) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "the handler heard it; nothing was typed";
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "it still ends the program";
        }
        EXPECT_TRUE(terminal.Echoes()) << (caught ? "caught" : "ending the program");
    }
}

} // namespace
} // namespace vantrell::cli
