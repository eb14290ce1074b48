// SPDX-License-Identifier: MIT
#include "Password.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace vantrell::cli {
namespace {

// Standard input when it is the terminal; in stream mode it carries the page, so the controlling terminal.
int OpenTerminal(bool streaming, bool& opened)
{
    opened = false;
    if (!streaming)
        return ::isatty(STDIN_FILENO) == 1 ? STDIN_FILENO : -1;
    if (::isatty(STDERR_FILENO) != 1)
        return -1;
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    opened = fd >= 0;
    return fd;
}

// The signals that end a prompt: the terminal is set back before each takes its course.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
volatile sig_atomic_t caught = 0;

void OnSignal(int signal) { caught = signal; }

// While it lives, the ending signals are noted instead of acted on; then each takes its old course again, and a
// signal noted is raised once more.
class TPromptSignals {
public:
    TPromptSignals()
    {
        caught = 0;
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            sigaction(kEndingSignals[i], nullptr, &old_[i]);
            // One ignored stays ignored (a job in the background).
            if (old_[i].sa_handler != SIG_IGN)
                sigaction(kEndingSignals[i], &action, nullptr);
        }
    }
    TPromptSignals(const TPromptSignals&) = delete;
    TPromptSignals& operator=(const TPromptSignals&) = delete;
    ~TPromptSignals() { Restore(); }

    bool Caught() const { return caught != 0; }
    // Back to the old courses, then the signal noted, if any.
    void Restore()
    {
        if (restored_)
            return;
        restored_ = true;
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
            sigaction(kEndingSignals[i], &old_[i], nullptr);
        if (caught != 0)
            ::raise(caught);
    }

private:
    struct sigaction old_[std::size(kEndingSignals)] {};
    bool restored_ = false;
};

// One byte, or false at the end of input or once a signal was caught; a tenth of a second between looks at it.
bool ReadByte(int fd, char& c, const TPromptSignals& signals)
{
    for (;;) {
        if (signals.Caught())
            return false;
        pollfd input{fd, POLLIN, 0};
        const int ready = ::poll(&input, 1, 100);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        return got == 1;
    }
}

} // namespace

bool PasswordTerminalAvailable(bool streaming)
{
    bool opened = false;
    const int fd = OpenTerminal(streaming, opened);
    if (opened)
        ::close(fd);
    return fd >= 0;
}

std::optional<crypto::TSecret> ReadPasswordAtTerminal(const char* prompt, bool streaming)
{
    bool opened = false;
    const int fd = OpenTerminal(streaming, opened);
    if (fd < 0)
        return std::nullopt;
    const int promptFd = streaming ? fd : STDERR_FILENO;
    [[maybe_unused]] const ssize_t shown = ::write(promptFd, prompt, std::strlen(prompt));
    TPromptSignals signals;
    termios old{};
    const bool echoOff = ::tcgetattr(fd, &old) == 0;
    if (echoOff) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSANOW, &quiet);
    }
    crypto::TSecret line;
    bool ended = false;
    for (;;) {
        char c = 0;
        if (!ReadByte(fd, c, signals)) {
            ended = line.Empty() || signals.Caught();
            break;
        }
        if (c == '\n' || c == '\r')
            break;
        line.Push(c);
    }
    if (echoOff)
        ::tcsetattr(fd, TCSANOW, &old);
    if (signals.Caught()) {
        // Echo off also left the line end unshown.
        [[maybe_unused]] const ssize_t shownEnd = ::write(promptFd, "\n", 1);
    }
    if (opened)
        ::close(fd);
    signals.Restore();
    if (ended)
        return std::nullopt;
    return line;
}

} // namespace vantrell::cli
