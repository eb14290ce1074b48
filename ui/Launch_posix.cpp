#include "Launch.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DesktopEntry.h"

extern char** environ;

namespace vantrell {

namespace {

std::string Environment(const char* name, std::string_view fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(value) : std::string(fallback);
}

std::vector<std::string> SplitColons(const std::string& list)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t colon = std::min(list.find(':', start), list.size());
        if (colon > start)
            parts.push_back(list.substr(start, colon - start));
        start = colon + 1;
    }
    return parts;
}

std::string ProgramPath(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return ::access(name.c_str(), X_OK) == 0 ? name : std::string();
    for (const std::string& dir : SplitColons(Environment("PATH", "/usr/local/bin:/usr/bin:/bin"))) {
        const std::string candidate = dir + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Double fork, so the program belongs to no one here and leaves no zombie; a close-on-exec pipe tells whether
// the exec itself worked.
bool SpawnDetached(const std::vector<std::string>& command)
{
    if (command.empty())
        return false;
    const std::string program = ProgramPath(command.front());
    if (program.empty())
        return false;
    std::vector<char*> argv;
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execve(program.c_str(), argv.data(), environ);
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    bool started = false;
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        int error = 0;
        ssize_t got = 0;
        while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        started = WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
    }
    ::close(report[0]);
    return started;
}

std::vector<std::string> MimeListFiles()
{
    const std::string home = Environment("HOME", "/");
    std::vector<std::string> files{Environment("XDG_CONFIG_HOME", home + "/.config") + "/mimeapps.list"};
    for (const std::string& dir : SplitColons(Environment("XDG_CONFIG_DIRS", "/etc/xdg")))
        files.push_back(dir + "/mimeapps.list");
    files.push_back(Environment("XDG_DATA_HOME", home + "/.local/share") + "/applications/mimeapps.list");
    for (const std::string& dir : SplitColons(Environment("XDG_DATA_DIRS", "/usr/local/share:/usr/share")))
        files.push_back(dir + "/applications/mimeapps.list");
    return files;
}

std::vector<std::string> DataDirs()
{
    std::vector<std::string> dirs{Environment("XDG_DATA_HOME", Environment("HOME", "/") + "/.local/share")};
    for (const std::string& dir : SplitColons(Environment("XDG_DATA_DIRS", "/usr/local/share:/usr/share")))
        dirs.push_back(dir);
    return dirs;
}

bool LaunchDesktopDefault(std::string_view mimeType, const std::string& path, const std::string& url)
{
    const std::vector<std::string> dataDirs = DataDirs();
    for (const std::string& id : DefaultDesktopIds(mimeType, MimeListFiles())) {
        const auto entry = FindDesktopEntry(id, dataDirs);
        if (entry && !entry->terminal && SpawnDetached(ExpandExec(entry->exec, path, url)))
            return true;
    }
    return false;
}

std::string CurrentDir()
{
    std::vector<char> buffer(PATH_MAX);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

} // namespace

bool LaunchViewer(TPlatform::TViewer viewer, const std::string& path)
{
    const std::string absolute = AbsolutePathOf(path, CurrentDir());
    const std::string url = FileUrlOf(absolute);
    if (viewer == TPlatform::TViewer::WebBrowser) {
        if (LaunchDesktopDefault("x-scheme-handler/http", absolute, url) ||
            LaunchDesktopDefault("text/html", absolute, url))
            return true;
        for (const char* program : {"x-www-browser", "xdg-open", "sensible-browser"}) {
            if (SpawnDetached({program, url}))
                return true;
        }
        return false;
    }
    if (LaunchDesktopDefault("text/plain", absolute, url))
        return true;
    for (const char* program : {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "pluma", "xed",
                                "featherpad", "leafpad", "geany"}) {
        if (SpawnDetached({program, absolute}))
            return true;
    }
    return false;
}

} // namespace vantrell
