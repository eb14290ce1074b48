/*
 * Starts the command-line program at VANTRELL_CLI_PATH as a child process, waits for it under a
 * time limit, and returns its exit code and what it printed. RunCompanion creates two capture
 * files and builds argv before the fork. In the child, ExecChild points the standard streams at
 * those files, changes folder and user if asked, and becomes the program. The parent polls until
 * the child ends or is killed, and only then reads the captures back and deletes them.
 */
#include "Companion.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace vantrell::faults {
namespace {

std::string ReadAndRemove(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ::unlink(path.c_str());
    return text;
}

std::string CaptureFile()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrell-capture-XXXXXX").string();
    // mkstemp replaces the X's inside pattern itself, so the string returned is the name of a file
    // that now exists. ExecChild relies on that: it opens the captures without O_CREAT.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    ::close(fd);
    return pattern;
}

// Between fork and exec only async-signal-safe calls; any failure ends the child with 127.
[[noreturn]] void ExecChild(char* const* argv, const TCompanionOptions& options, const std::string& outPath,
                            const std::string& errPath)
{
    const int out = ::open(outPath.c_str(), O_WRONLY | O_TRUNC);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_TRUNC);
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || nothing < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::dup2(nothing, 0) < 0)
        ::_exit(127);
    if (!options.workingDir.empty() && ::chdir(options.workingDir.c_str()) != 0)
        ::_exit(127);
    if (options.runAsUid) {
        // Without runAsGid the group takes the user's number: uid 1000 alone gives gid 1000.
        // Groups and gid must change before setuid, which gives up the right to change them.
        const gid_t gid = options.runAsGid.value_or(*options.runAsUid);
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(*options.runAsUid) != 0)
            ::_exit(127);
    }
    ::execv(argv[0], argv);
    ::_exit(127);
}

} // namespace

TCompanionResult RunCompanion(const std::vector<std::string>& args, const TCompanionOptions& options)
{
    const std::string outPath = CaptureFile();
    const std::string errPath = CaptureFile();
    // The captures are written by the child, which may run as another user.
    ::chmod(outPath.c_str(), 0666);
    ::chmod(errPath.c_str(), 0666);

    std::string program = VANTRELL_CLI_PATH;
    // These pointers lead into program and args, so both must stay alive and unchanged until the
    // child has called exec.
    std::vector<char*> argv{program.data()};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0)
        ExecChild(argv.data(), options, outPath, errPath);

    TCompanionResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeLimitSeconds);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            // The second waitpid blocks until the killed child is reaped, so it can no longer
            // write when the captures are read.
            result.timedOut = true;
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!result.timedOut && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = ReadAndRemove(outPath);
    result.err = ReadAndRemove(errPath);
    return result;
}

std::optional<std::pair<unsigned, unsigned>> NobodyIds()
{
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr)
        return std::nullopt;
    return std::make_pair(static_cast<unsigned>(nobody->pw_uid), static_cast<unsigned>(nobody->pw_gid));
}

} // namespace vantrell::faults
