// SPDX-License-Identifier: MIT
#include "Password.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vantrell::cli {
namespace {

// More than any password; a pipe is read up to its first line end, so its writer's later lines are never taken.
constexpr std::size_t kMostRead = std::size_t{1} << 12;

[[noreturn]] void Refuse(const std::string& name, int error)
{
    throw TPasswordRefused("cannot read the password file " + name, std::strerror(error));
}

TPasswordFile ReadFrom(int fd, const std::string& name)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        Refuse(name, errno);
    if (S_ISDIR(status.st_mode))
        Refuse(name, EISDIR);
    TPasswordFile file;
    file.othersMayRead = S_ISREG(status.st_mode) && (status.st_mode & (S_IRGRP | S_IROTH)) != 0;
    char* bytes = file.text.Resize(kMostRead);
    std::size_t got = 0;
    while (got < kMostRead && std::memchr(bytes, '\n', got) == nullptr) {
        const ssize_t n = ::read(fd, bytes + got, kMostRead - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Refuse(name, errno);
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    crypto::TSecret text(file.text.View().substr(0, got));
    file.text = std::move(text);
    return file;
}

} // namespace

TPasswordFile ReadPasswordFile(const std::string& path)
{
    // Any file that reads: a pipe (--password-file <(...)) as well as a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        Refuse(path, errno);
    struct TClose {
        int fd;
        ~TClose() { ::close(fd); }
    } const close{fd};
    return ReadFrom(fd, path);
}

TPasswordFile ReadPasswordDescriptor(int fd) { return ReadFrom(fd, "descriptor " + std::to_string(fd)); }

std::optional<crypto::TSecret> PasswordFromVariable(const std::string& name)
{
    char* variable = std::getenv(name.c_str());
    if (variable == nullptr)
        return std::nullopt;
    crypto::TSecret password(variable);
    // Taken once a run: the environment's copy goes, and no program started later (the browser) inherits it.
    crypto::Wipe(variable, std::strlen(variable));
    ::unsetenv(name.c_str());
    return password;
}

crypto::TSecret FileTextAsUtf8(crypto::TSecret text) { return text; }

} // namespace vantrell::cli
