// SPDX-License-Identifier: MIT
#include "ProcessRunner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace vantrell::test {
namespace {

// Runs a child by fork and execv and gathers its output in one poll loop. RunProgram opens the
// pipes or the pseudo-terminal and forks; ExecChild puts them on descriptors 0 to 2 while the
// parent drops its copies of the child's ends. The loop feeds the input, reads both outputs and
// sends the requested signal, then a second loop reaps the child under the same deadline. TFd owns
// the parent's descriptors, so they are closed even when Check throws.
class TFd {
public:
    explicit TFd(int fd = -1) : fd_(fd) {}
    ~TFd() { Reset(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return fd_; }
    // Closes the held descriptor before taking the new one. Without an argument it only closes,
    // which is how the parent ends the child's input.
    void Reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// The message is built from errno, so nothing that may change errno can come between the system
// call and this check.
void Check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

struct TChildFds {
    int in = -1;   // dup'ed to 0 unless the terminal or nothing stands there
    int out = -1;
    int err = -1;  // -1 with the terminal, which takes stderr too
    const char* terminal = nullptr;
};

// Between fork and exec only async-signal-safe calls; any failure ends the child with 127.
[[noreturn]] void ExecChild(char* const* argv, const TRunOptions& options, const TChildFds& fds)
{
    // The parent ignores SIGPIPE for its own writes; an ignored signal would stay ignored across exec.
    ::signal(SIGPIPE, SIG_DFL);
    if (options.signalToSend != 0)
        ::signal(options.signalToSend, SIG_DFL);  // one the test runs under ignored
    switch (options.stdinKind) {
    case TStdin::DevNull: {
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing < 0 || ::dup2(nothing, 0) < 0)
            ::_exit(127);
        break;
    }
    case TStdin::Pipe:
        // The copy dup2 makes lacks the close-on-exec flag, so it survives execv while the
        // O_CLOEXEC originals disappear there.
        if (::dup2(fds.in, 0) < 0)
            ::_exit(127);
        break;
    case TStdin::Closed:
        ::close(0);
        break;
    case TStdin::Terminal: {
        const int terminal = ::open(fds.terminal, O_RDWR | O_NOCTTY);
        if (terminal < 0 || ::dup2(terminal, 0) < 0 || ::dup2(terminal, 2) < 0)
            ::_exit(127);
        break;
    }
    }
    // With the terminal, `fds.err` is -1 and descriptor 2 stays on the terminal as set above.
    if (::dup2(fds.out, 1) < 0 || (fds.err >= 0 && ::dup2(fds.err, 2) < 0))
        ::_exit(127);
    if (!options.workingDir.empty() && ::chdir(options.workingDir.c_str()) != 0)
        ::_exit(127);
    if (options.runAsUid) {
        const gid_t gid = options.runAsGid.value_or(*options.runAsUid);
        // The user goes last: once setuid has given up root, setgroups and setgid would be
        // refused.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(*options.runAsUid) != 0)
            ::_exit(127);
    }
    ::execv(argv[0], argv);
    ::_exit(127);
}

} // namespace

TRunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const TRunOptions& options)
{
    // A child that exits before reading all its input must fail the write, not end the test.
    ::signal(SIGPIPE, SIG_IGN);

    int outPipe[2], errPipe[2];
    Check(::pipe2(outPipe, O_CLOEXEC) == 0, "pipe");
    TFd outRead(outPipe[0]), outWrite(outPipe[1]);
    Check(::pipe2(errPipe, O_CLOEXEC) == 0, "pipe");
    TFd errRead(errPipe[0]), errWrite(errPipe[1]);
    TFd inWrite, inRead, terminal;
    std::string terminalName;
    TChildFds fds;
    fds.out = outWrite.Get();
    fds.err = errWrite.Get();
    if (options.stdinKind == TStdin::Pipe) {
        int inPipe[2];
        Check(::pipe2(inPipe, O_CLOEXEC) == 0, "pipe");
        inRead.Reset(inPipe[0]);
        inWrite.Reset(inPipe[1]);
        fds.in = inRead.Get();
    } else if (options.stdinKind == TStdin::Terminal) {
        terminal.Reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        Check(terminal.Get() >= 0 && ::grantpt(terminal.Get()) == 0 && ::unlockpt(terminal.Get()) == 0, "pty");
        terminalName = ::ptsname(terminal.Get());
        fds.terminal = terminalName.c_str();
        fds.err = -1;
    }

    // Built before the fork, as allocating is not async-signal-safe in the child. `argv` points
    // into these strings, so `argvStore` must be complete before the pointers are taken.
    std::vector<std::string> argvStore{program};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : argvStore)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    Check(pid >= 0, "fork");
    if (pid == 0)
        ExecChild(argv.data(), options, fds);
    // While the parent holds a write end, reading that pipe never reaches end of file and the loop
    // below would run into the time limit. Without its copy of the read end, writing to a child
    // that has closed its input fails instead of filling the pipe.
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
    // With nothing to send, the child must see end of file at once; otherwise the loop closes the
    // pipe after the last byte.
    if (options.stdinKind == TStdin::Pipe && pending.empty())
        inWrite.Reset();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeLimitSeconds);
    // Never below 0, since a negative timeout would make poll wait without limit.
    const auto msLeft = [&] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<long long>(0, left.count()));
    };
    // The master side of the terminal delivers what the child writes to stderr, so both kinds of
    // run share the loop and end up in `result.err`.
    const int errSource = options.stdinKind == TStdin::Terminal ? terminal.Get() : errRead.Get();
    bool outOpen = true, errOpen = true;
    bool signalled = false;
    while ((outOpen || errOpen) && !result.timedOut) {
        std::vector<pollfd> polled;
        // A stream that has ended is left out, or poll would report its hang-up again and again
        // and the loop would spin.
        if (outOpen)
            polled.push_back({outRead.Get(), POLLIN, 0});
        if (errOpen)
            polled.push_back({errSource, POLLIN, 0});
        if (inWrite.Get() >= 0)
            polled.push_back({inWrite.Get(), POLLOUT, 0});
        const int ready = ::poll(polled.data(), polled.size(), msLeft());
        // An interrupted poll starts over with the time that is left, not with the full limit.
        if (ready < 0 && errno == EINTR)
            continue;
        Check(ready >= 0, "poll");
        if (ready == 0) {
            result.timedOut = true;
            break;
        }
        for (const pollfd& p : polled) {
            // A hang-up or error may come without POLLIN or POLLOUT. It still goes on to the read
            // or write below, whose result closes the stream.
            if (p.revents == 0)
                continue;
            if (p.fd == inWrite.Get()) {
                const ssize_t put = ::write(p.fd, pending.data(), pending.size());
                // A short write keeps the rest for the next round. A failed one, as when the child
                // has closed its input, ends the feeding but not the run.
                if (put > 0)
                    pending.erase(0, static_cast<std::size_t>(put));
                if (put <= 0 || pending.empty())
                    inWrite.Reset();
                continue;
            }
            char buffer[4096];
            const ssize_t got = ::read(p.fd, buffer, sizeof buffer);
            if (got > 0) {
                (p.fd == outRead.Get() ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
                // Searches everything collected so far, so a text split between reads is still
                // found: "Pass" and then "word:" match "Password:" at the second read. `signalled`
                // keeps later output from setting it off again.
                if (!signalled && !options.signalWhen.empty() &&
                    result.err.find(options.signalWhen) != std::string::npos) {
                    for (int k = 0; k < options.signalTimes; ++k) {
                        if (k > 0)
                            std::this_thread::sleep_for(std::chrono::milliseconds(options.signalGapMs));
                        ::kill(pid, options.signalToSend);
                    }
                    signalled = true;
                }
            } else if (p.fd == outRead.Get()) {
                outOpen = false;
            } else {
                errOpen = false;  // a pty gives EIO once the program has closed its side
            }
        }
    }

    // A program may close its streams and still run: the time limit holds until it has ended.
    if (result.timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    // Asks every 2 ms instead of blocking in waitpid, so the deadline still counts. After a
    // SIGKILL it goes on until the child is reaped, leaving no zombie.
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        Check(done == 0 || errno == EINTR, "waitpid");
        if (!result.timedOut && msLeft() == 0) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // After a timeout the exit code stays -1 even if the child managed to exit by itself.
    if (!result.timedOut && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

std::optional<std::pair<unsigned, unsigned>> NobodyIds()
{
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr)
        return std::nullopt;
    // Copied out at once, because a later getpwnam may overwrite the record it returned.
    return std::make_pair(static_cast<unsigned>(nobody->pw_uid), static_cast<unsigned>(nobody->pw_gid));
}

std::string ProgramBesideThis(const std::string& relative)
{
    std::error_code error;
    // With the error_code a failure does not throw: `self` is then empty and the result is just
    // `relative`, normalised. Otherwise /b/tests/suite with "../tool" gives /b/tool.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path() / relative).lexically_normal().string();
}

} // namespace vantrell::test
