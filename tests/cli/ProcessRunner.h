/*
 * Starts a child program with chosen standard streams, collects what it prints and reports how it
 * ended. RunProgram builds the pipes or the pseudo-terminal, lists the descriptor changes for the
 * child, spawns it, closes its own copies of the child's ends and polls until both output streams
 * have ended. Only then does it wait for the exit status, because a child with a full output pipe
 * could not finish while nobody reads. TFd owns the parent's descriptors, and Check turns a failed
 * system call into an exception carrying the errno text.
 */
#pragma once

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vantrell::test {

// Where the child's standard input comes from.
enum class TStdin {
    DevNull,   // /dev/null
    Pipe,      // a pipe fed with TRunOptions::input, then closed
    Closed,    // no descriptor 0 at all
    Terminal,  // a pseudo-terminal fed with input; stderr goes to it too
};

// The input is used with Pipe and Terminal and ignored with DevNull and Closed.
struct TRunOptions {
    TStdin stdinKind = TStdin::DevNull;
    std::string input;
};

struct TRunResult {
    int exitCode = -1;
    std::string out;
    std::string err;  // with TStdin::Terminal: everything the child wrote to the terminal, echo included
};

// Owns one descriptor, with -1 for none. Copying is deleted because two owners would close the
// same number twice, the second time perhaps hitting a descriptor opened since.
class TFd {
public:
    explicit TFd(int fd = -1) : fd_(fd) {}
    ~TFd() { Reset(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return fd_; }
    void Reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Reads errno, so it suits only calls that report failure there, and nothing may overwrite errno
// in between.
inline void Check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Runs `program` with `args`, feeding and draining its streams together so that neither side blocks.
inline TRunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const TRunOptions& options = {})
{
    int outPipe[2], errPipe[2], inPipe[2] = {-1, -1};
    // O_CLOEXEC keeps the parent's pipe ends out of the child; the copies made by dup2 do not
    // carry the flag. A child that inherited the write end of its own input would not see that
    // input end.
    Check(::pipe2(outPipe, O_CLOEXEC) == 0, "pipe");
    TFd outRead(outPipe[0]), outWrite(outPipe[1]);
    Check(::pipe2(errPipe, O_CLOEXEC) == 0, "pipe");
    TFd errRead(errPipe[0]), errWrite(errPipe[1]);
    TFd inWrite, inRead, terminal;
    std::string terminalName;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    switch (options.stdinKind) {
    case TStdin::DevNull:
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        break;
    case TStdin::Pipe:
        Check(::pipe2(inPipe, O_CLOEXEC) == 0, "pipe");
        inRead.Reset(inPipe[0]);
        inWrite.Reset(inPipe[1]);
        posix_spawn_file_actions_adddup2(&actions, inRead.Get(), 0);
        break;
    case TStdin::Closed:
        posix_spawn_file_actions_addclose(&actions, 0);
        break;
    case TStdin::Terminal:
        terminal.Reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        Check(terminal.Get() >= 0 && ::grantpt(terminal.Get()) == 0 && ::unlockpt(terminal.Get()) == 0, "pty");
        terminalName = ::ptsname(terminal.Get());
        // The terminal must be opened as 0 before the next action can copy it to 2, as the actions
        // run in the order they were added.
        posix_spawn_file_actions_addopen(&actions, 0, terminalName.c_str(), O_RDWR | O_NOCTTY, 0);
        posix_spawn_file_actions_adddup2(&actions, 0, 2);
        break;
    }
    posix_spawn_file_actions_adddup2(&actions, outWrite.Get(), 1);
    if (options.stdinKind != TStdin::Terminal)
        posix_spawn_file_actions_adddup2(&actions, errWrite.Get(), 2);

    // All strings are in place before their addresses are taken, since growing this vector later
    // could move them.
    std::vector<std::string> argvStore{program};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : argvStore)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno, so Check does not fit here.
    if (spawned != 0)
        throw std::runtime_error("posix_spawn " + program + ": " + std::strerror(spawned));
    // A pipe reports its end only once every write end is closed, the parent's included; with
    // these left open the loop below would run into its time limit.
    outWrite.Reset();
    errWrite.Reset();
    inRead.Reset();

    TRunResult result;
    if (options.stdinKind == TStdin::Terminal) {
        // The line discipline keeps the typed answer until the program reads it.
        Check(::write(terminal.Get(), options.input.data(), options.input.size()) ==
                  static_cast<ssize_t>(options.input.size()), "write to pty");
        errRead.Reset();
    }
    std::string pending = options.stdinKind == TStdin::Pipe ? options.input : std::string();
    if (options.stdinKind == TStdin::Pipe && pending.empty())
        inWrite.Reset();

    const int errSource = options.stdinKind == TStdin::Terminal ? terminal.Get() : errRead.Get();
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        std::vector<pollfd> fds;
        if (outOpen)
            fds.push_back({outRead.Get(), POLLIN, 0});
        if (errOpen)
            fds.push_back({errSource, POLLIN, 0});
        if (inWrite.Get() >= 0)
            fds.push_back({inWrite.Get(), POLLOUT, 0});
        // The 30 seconds bound each wait, not the whole run: a program that keeps printing may
        // take longer.
        if (::poll(fds.data(), fds.size(), 30000) <= 0)
            throw std::runtime_error("the program hung");
        for (const pollfd& p : fds) {
            if (p.revents == 0)
                continue;
            if (p.fd == inWrite.Get()) {
                const ssize_t put = ::write(p.fd, pending.data(), pending.size());
                if (put > 0)
                    pending.erase(0, static_cast<std::size_t>(put));
                // Closing the pipe after the last byte is what gives the child its end of input.
                if (put <= 0 || pending.empty())
                    inWrite.Reset();
                continue;
            }
            char buffer[4096];
            const ssize_t got = ::read(p.fd, buffer, sizeof buffer);
            if (got > 0) {
                (p.fd == outRead.Get() ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
            } else if (p.fd == outRead.Get()) {
                outOpen = false;
            } else {
                errOpen = false;  // a pty gives EIO once the program has closed its side
            }
        }
    }
    int status = 0;
    Check(::waitpid(pid, &status, 0) == pid, "waitpid");
    // A child killed by a signal reports 128 plus its number, as shells do: signal 9 gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

} // namespace vantrell::test
