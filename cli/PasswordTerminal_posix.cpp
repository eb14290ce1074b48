// SPDX-License-Identifier: MIT
#include "Password.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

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
        const ssize_t got = ::read(fd, &c, 1);
        if (got <= 0) {
            ended = line.Empty();
            break;
        }
        if (c == '\n' || c == '\r')
            break;
        line.Push(c);
    }
    if (echoOff)
        ::tcsetattr(fd, TCSANOW, &old);
    if (opened)
        ::close(fd);
    if (ended)
        return std::nullopt;
    return line;
}

} // namespace vantrell::cli
