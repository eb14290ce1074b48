// SPDX-License-Identifier: MIT
#include "HeadlessBrowser.h"

#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "DevToolsSession.h"

namespace vantrell {
namespace {

using TClock = std::chrono::steady_clock;

// The browser's user inside its user namespace where the program runs as root: any user but root keeps the
// browser's sandbox on, and this one maps to the program's own, so the browser reads what the program may.
constexpr unsigned kConfinedUser = 1000;

// A browser that ended leaves a closed pipe: a write to it then fails with EPIPE instead of ending the whole
// program with SIGPIPE, whatever the program does with that signal elsewhere.
class TNoBrokenPipeSignal {
public:
    TNoBrokenPipeSignal()
    {
        ::sigemptyset(&pipe_);
        ::sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        ::sigpending(&pending);
        pendingBefore_ = ::sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~TNoBrokenPipeSignal()
    {
        sigset_t pending;
        ::sigpending(&pending);
        if (!pendingBefore_ && ::sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{};
            ::sigtimedwait(&pipe_, nullptr, &now);
        }
        ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    TNoBrokenPipeSignal(const TNoBrokenPipeSignal&) = delete;
    TNoBrokenPipeSignal& operator=(const TNoBrokenPipeSignal&) = delete;

private:
    sigset_t pipe_;
    sigset_t old_;
    bool pendingBefore_ = false;
};

// What the browser's environment keeps: where programs, fonts and the user's settings are, and the language. Nothing
// else, a password variable above all.
bool KeptForBrowser(std::string_view variable)
{
    static constexpr std::string_view kKept[] = {"PATH=", "HOME=", "USER=", "LOGNAME=", "LANG=", "LANGUAGE=", "LC_",
                                                 "TZ=", "FONTCONFIG_", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=",
                                                 "XDG_DATA_HOME=", "XDG_DATA_DIRS="};
    return std::any_of(std::begin(kKept), std::end(kKept),
                       [variable](std::string_view kept) { return variable.starts_with(kept); });
}

// A running browser: its process group, its two pipes and its profile folder.
struct TProcess {
    pid_t pid = -1;
    int to = -1;
    int from = -1;
    std::string profile;
};

// Where the child stopped before it became the browser; sent up the status pipe with errno.
enum class TChildStep : int { Namespaces = 1, Groups, UserMap, GroupMap, Loopback, Exec };

const char* StepText(TChildStep step)
{
    switch (step) {
    case TChildStep::Namespaces:
        return "no network namespace of its own could be made (unshare)";
    case TChildStep::Groups:
    case TChildStep::UserMap:
    case TChildStep::GroupMap:
        return "its user namespace could not be given a user";
    case TChildStep::Loopback:
        return "its network namespace's loopback could not be brought up";
    case TChildStep::Exec:
        break;
    }
    return "the browser program could not be run";
}

// Whether a process of group `group` still runs. One that ended but is not yet reaped writes nothing more; the
// browser's helpers are reaped by whoever inherits them, which may take its time.
bool AnyRunningIn(pid_t group)
{
    if (::kill(-group, 0) != 0)
        return false;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", failed)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        char stat[512];
        const int file = ::open((entry.path() / "stat").c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            continue;
        const ssize_t got = ::read(file, stat, sizeof stat - 1);
        ::close(file);
        if (got <= 0)
            continue;
        stat[got] = '\0';
        // "pid (name) state ppid pgrp ...": the name may hold anything but ends at the last ')'.
        const char* close = std::strrchr(stat, ')');
        char state = 0;
        int parent = 0;
        int processGroup = 0;
        if (close != nullptr && std::sscanf(close + 1, " %c %d %d", &state, &parent, &processGroup) == 3 &&
            processGroup == group && state != 'Z' && state != 'X')
            return true;
    }
    return failed ? true : false;
}

void EndProcess(TProcess& process)
{
    if (process.to >= 0)
        ::close(process.to);
    if (process.from >= 0)
        ::close(process.from);
    process.to = process.from = -1;
    if (process.pid > 0) {
        // The whole group, at once: the profile is thrown away, so nothing is gained by letting the browser
        // close it, and a helper process left to end by itself would write into the profile after it is removed.
        ::kill(-process.pid, SIGKILL);
        ::waitpid(process.pid, nullptr, 0);
        const auto end = TClock::now() + std::chrono::seconds(3);
        while (AnyRunningIn(process.pid) && TClock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        process.pid = -1;
    }
    if (!process.profile.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(process.profile, ignored);
        process.profile.clear();
    }
}

// Starts `browser` on the DevTools pipe. `confine`: in namespaces of its own; `failedStep` then tells a namespace
// the system would not give (the caller may start it without). `listener`, when given (and confined): a socket
// listening on the namespace's 127.0.0.1, made there before the browser runs and handed back.
bool LaunchBrowser(const std::string& browser, bool confine, TProcess& process, std::string& whyNot,
                   TChildStep& failedStep, int* listener = nullptr)
{
    failedStep = TChildStep::Exec;
    // One throw-away folder holds the profile and the browser's own temporary files, which it would otherwise
    // leave in the system's temporary folder when it is ended.
    std::string profile = (std::filesystem::temp_directory_path() / "vantrell-browser-XXXXXX").string();
    if (::mkdtemp(profile.data()) == nullptr) {
        whyNot = "no temporary profile folder";
        return false;
    }
    std::error_code made;
    std::filesystem::create_directory(profile + "/tmp", made);
    int commands[2];
    int replies[2];
    int status[2];
    int handBack[2] = {-1, -1};
    if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(replies, O_CLOEXEC) != 0 || ::pipe2(status, O_CLOEXEC) != 0 ||
        (listener != nullptr && ::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, handBack) != 0)) {
        std::error_code ignored;
        std::filesystem::remove_all(profile, ignored);
        whyNot = "no pipes";
        return false;
    }
    // Every argument prepared before fork: the child only rearranges descriptors, makes its namespaces and execs.
    std::vector<std::string> args = {browser, "--headless", "--disable-gpu", "--remote-debugging-pipe",
                                     "--user-data-dir=" + profile + "/profile", "--no-first-run", "--no-default-browser-check",
                                     "--disable-background-networking", "--disable-component-update",
                                     "--disable-sync", "--disable-quic", "--disable-extensions",
                                     "--disable-default-apps", "--disable-domain-reliability",
                                     "--no-pings", "--host-resolver-rules=MAP * ~NOTFOUND",
                                     "--hide-scrollbars", "--force-device-scale-factor=1",
                                     "--window-size=800,600",
                                     // What a page check has no use for, each costing the browser's own process
                                     // a share of every page (a sixth of the processor time, all together).
                                     "--disable-features=Translate,OptimizationHints,MediaRouter,"
                                     "DialMediaRouteProvider,AutofillServerCommunication,PaintHolding,"
                                     "BackForwardCache",
                                     "--disable-ipc-flooding-protection", "--disable-renderer-backgrounding",
                                     "--disable-background-timer-throttling", "--disable-breakpad",
                                     "--disable-client-side-phishing-detection", "--disable-hang-monitor",
                                     "--metrics-recording-only", "--password-store=basic", "about:blank"};
    // The namespace's own 127.0.0.1, where only the caller's listener answers, is the one address it may reach.
    if (listener != nullptr)
        std::replace(args.begin(), args.end(), std::string("--host-resolver-rules=MAP * ~NOTFOUND"),
                     std::string("--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"));
    // Its sandbox refuses to run as root, which it is only outside a user namespace.
    if (!confine && ::geteuid() == 0)
        args.insert(args.begin() + 1, "--no-sandbox");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = {"TMPDIR=" + profile + "/tmp"};
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (KeptForBrowser(*variable))
            environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const unsigned user = ::geteuid() == 0 ? kConfinedUser : ::geteuid();
    const unsigned group = ::geteuid() == 0 ? kConfinedUser : ::getegid();
    const std::string userMap = std::to_string(user) + " " + std::to_string(::geteuid()) + " 1\n";
    const std::string groupMap = std::to_string(group) + " " + std::to_string(::getegid()) + " 1\n";
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // The message that carries the listener, laid out before fork.
    sockaddr_in loopbackAddress{};
    loopbackAddress.sin_family = AF_INET;
    loopbackAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    char carried = 0;
    iovec carriedByte{&carried, 1};
    msghdr handOver{};
    handOver.msg_iov = &carriedByte;
    handOver.msg_iovlen = 1;
    handOver.msg_control = control;
    handOver.msg_controllen = sizeof control;

    const pid_t pid = ::fork();
    if (pid == 0) {
        const auto fail = [&status](TChildStep step) {
            const int record[2] = {static_cast<int>(step), errno};
            [[maybe_unused]] const ssize_t told = ::write(status[1], record, sizeof record);
            ::_exit(127);
        };
        const auto put = [](const char* path, const char* text, std::size_t size) {
            const int file = ::open(path, O_WRONLY | O_CLOEXEC);
            const bool done = file >= 0 && ::write(file, text, size) == static_cast<ssize_t>(size);
            if (file >= 0)
                ::close(file);
            return done;
        };
        // A Ctrl+C at the terminal is for the program, which ends the browser after the page in hand.
        ::setpgid(0, 0);
        if (confine) {
            // The child is one thread, as a new user namespace needs. Its network namespace has a loopback of its
            // own and nothing else: no packet a page sends reaches the machine or anything beyond it.
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
                fail(TChildStep::Namespaces);
            if (!put("/proc/self/setgroups", "deny", 4))
                fail(TChildStep::Groups);
            if (!put("/proc/self/uid_map", userMap.data(), userMap.size()))
                fail(TChildStep::UserMap);
            if (!put("/proc/self/gid_map", groupMap.data(), groupMap.size()))
                fail(TChildStep::GroupMap);
            const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            ifreq loopback{};
            std::memcpy(loopback.ifr_name, "lo", 3);
            if (socket < 0 || ::ioctl(socket, SIOCGIFFLAGS, &loopback) != 0)
                fail(TChildStep::Loopback);
            loopback.ifr_flags = static_cast<short>(loopback.ifr_flags | IFF_UP);
            if (::ioctl(socket, SIOCSIFFLAGS, &loopback) != 0)
                fail(TChildStep::Loopback);
            ::close(socket);
            if (listener != nullptr) {
                const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (listening < 0 ||
                    ::bind(listening, reinterpret_cast<const sockaddr*>(&loopbackAddress), sizeof loopbackAddress) !=
                        0 ||
                    ::listen(listening, 64) != 0)
                    fail(TChildStep::Loopback);
                cmsghdr* header = CMSG_FIRSTHDR(&handOver);
                header->cmsg_level = SOL_SOCKET;
                header->cmsg_type = SCM_RIGHTS;
                header->cmsg_len = CMSG_LEN(sizeof(int));
                std::memcpy(CMSG_DATA(header), &listening, sizeof listening);
                if (::sendmsg(handBack[1], &handOver, 0) != 1)
                    fail(TChildStep::Loopback);
                ::close(listening);
            }
        }
        // The protocol wants the command pipe on 3 and the reply pipe on 4; dup first so neither is overwritten.
        const int in = ::dup(commands[0]);
        const int out = ::dup(replies[1]);
        ::dup2(in, 3);
        ::dup2(out, 4);
        ::dup2(devNull, 0);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        ::execve(argv[0], argv.data(), envp.data());
        fail(TChildStep::Exec);
    }
    ::close(commands[0]);
    ::close(replies[1]);
    ::close(status[1]);
    ::close(devNull);
    if (handBack[1] >= 0)
        ::close(handBack[1]);
    const auto giveUp = [&] {
        ::close(commands[1]);
        ::close(replies[0]);
        ::close(status[0]);
        if (handBack[0] >= 0)
            ::close(handBack[0]);
        std::error_code ignored;
        std::filesystem::remove_all(profile, ignored);
    };
    if (pid < 0) {
        giveUp();
        whyNot = "fork failed";
        return false;
    }
    // Nothing comes up the status pipe once the browser runs: exec closed the child's end.
    int record[2] = {0, 0};
    ssize_t got;
    do
        got = ::read(status[0], record, sizeof record);
    while (got < 0 && errno == EINTR);
    if (got == sizeof record) {
        ::waitpid(pid, nullptr, 0);
        giveUp();
        failedStep = static_cast<TChildStep>(record[0]);
        whyNot = std::string(StepText(failedStep)) + ": " + std::strerror(record[1]);
        return false;
    }
    ::close(status[0]);
    process = {pid, commands[1], replies[0], profile};
    if (listener != nullptr) {
        // Sent before the exec that closed the status pipe, so it waits in the socket already.
        const bool handed = ::recvmsg(handBack[0], &handOver, MSG_DONTWAIT | MSG_CMSG_CLOEXEC) == 1 &&
                         CMSG_FIRSTHDR(&handOver) != nullptr && CMSG_FIRSTHDR(&handOver)->cmsg_type == SCM_RIGHTS;
        if (handed)
            std::memcpy(listener, CMSG_DATA(CMSG_FIRSTHDR(&handOver)), sizeof(int));
        ::close(handBack[0]);
        if (!handed) {
            EndProcess(process);
            whyNot = StepText(TChildStep::Loopback);
            return false;
        }
    }
    return true;
}

class TPipeBrowser : public TDevToolsSession {
public:
    TPipeBrowser(std::string program, TBrowserStart how) : program_(std::move(program)), how_(how)
    {
        if (how_.scriptsOff)
            TurnScriptsOff();
    }
    ~TPipeBrowser() override
    {
        EndProcess(process_);
        if (listener_ >= 0)
            ::close(listener_);
    }

    bool Open(std::string& whyNot) override
    {
        TChildStep step;
        if (listener_ >= 0)
            ::close(std::exchange(listener_, -1));
        if (!LaunchBrowser(program_, true, process_, whyNot, step, how_.loopbackListener ? &listener_ : nullptr)) {
            if (step == TChildStep::Exec || how_.needOwnNetwork || how_.loopbackListener)
                return false;
            // The system gives no namespaces (a container's filter, a kernel without them): the browser runs
            // with only its blocked schemes and resolver between a page and the network, and as root without its
            // sandbox. Said to whoever asks, never a check that types a password.
            exposure_ = std::string("the browser can reach the network") +
                        (::geteuid() == 0 ? " and runs without its sandbox" : "") + ": " + whyNot;
            if (!LaunchBrowser(program_, false, process_, whyNot, step))
                return false;
        }
        return OpenTarget(whyNot);
    }

    std::string Exposure() const override { return exposure_; }

    int TakeLoopbackListener() override { return std::exchange(listener_, -1); }

private:
    void End() override { EndProcess(process_); }

    // Written whole, however long the browser takes to read it.
    void Write(std::string& message, TClock::time_point, const char*) override
    {
        const TNoBrokenPipeSignal quiet;
        for (std::size_t sent = 0; sent < message.size();) {
            const ssize_t put = ::write(process_.to, message.data() + sent, message.size() - sent);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                throw std::runtime_error("browser pipe closed");
            sent += static_cast<std::size_t>(put);
        }
    }

    std::size_t Read(char* data, std::size_t size, TClock::time_point end, const char*) override
    {
        // Waits in short steps so that a stop is heard; a Ctrl+C the program notes interrupts the wait, which
        // goes on.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - TClock::now()).count() + 1;
        pollfd wait{process_.from, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(std::clamp<long long>(left, 0, 100))) <= 0)
            return 0;
        const ssize_t got = ::read(process_.from, data, size);
        if (got < 0 && errno == EINTR)
            return 0;
        if (got <= 0)
            throw std::runtime_error("browser pipe closed");
        return static_cast<std::size_t>(got);
    }

    std::string program_;
    TBrowserStart how_;
    TProcess process_;
    std::string exposure_;
    int listener_ = -1;
};

} // namespace

std::string BrowserProgram()
{
    const char* chosen = std::getenv("VANTRELL_CHROMIUM");
    return chosen != nullptr && *chosen != '\0' ? chosen : "/usr/bin/chromium";
}

std::string BrowserAdvice()
{
    return std::string("chromium, from Debian's package ") + BrowserPackage;
}

std::unique_ptr<THeadlessBrowser> THeadlessBrowser::Start(std::string& whyNot, const TBrowserStart& how)
{
    const std::string browser = BrowserProgram();
    if (::access(browser.c_str(), X_OK) != 0) {
        whyNot = browser + " not found";
        return nullptr;
    }
    auto started = std::make_unique<TPipeBrowser>(browser, how);
    if (!started->Open(whyNot))
        return nullptr;
    return started;
}

} // namespace vantrell
