// SPDX-License-Identifier: MIT
#include "HeadlessBrowser.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "Json.h"

namespace vantrell {
namespace {

constexpr int kReplyTimeoutMs = 30000;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

TPixels DecodePng(const std::string& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw std::runtime_error(std::string("the browser's screenshot is no PNG: ") + image.message);
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error(std::string("the browser's screenshot is no PNG: ") + image.message);
    }
    TPixels pixels{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    pixels.rgb.resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < pixels.rgb.size(); ++i)
        pixels.rgb[i] = (std::uint32_t{rgb[i * 3]} << 16) | (std::uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
    return pixels;
}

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

class TPipeBrowser : public THeadlessBrowser {
public:
    TPipeBrowser(pid_t pid, int toBrowser, int fromBrowser, std::filesystem::path profile)
        : pid_(pid), to_(toBrowser), from_(fromBrowser), profile_(std::move(profile))
    {
    }
    ~TPipeBrowser() override
    {
        ::close(to_);
        ::close(from_);
        // The whole group: the browser's helper processes outlive it by a moment and would write into the
        // profile after it is removed.
        ::kill(-pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        if (!GroupEndsWithin(std::chrono::seconds(3))) {
            ::kill(-pid_, SIGKILL);
            GroupEndsWithin(std::chrono::seconds(1));
        }
        std::error_code ignored;
        std::filesystem::remove_all(profile_, ignored);
    }

    bool GroupEndsWithin(std::chrono::milliseconds limit) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (::kill(-pid_, 0) == 0) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Opens the page target every later call goes to; false when the browser does not answer.
    bool Attach()
    {
        const std::string id = Call("Target.createTarget", R"({"url":"about:blank"})", false)["targetId"].String();
        if (id.empty())
            return false;
        session_ = Call("Target.attachToTarget", R"({"targetId":)" + json::Quote(id) + R"(,"flatten":true})", false)
                       ["sessionId"]
                           .String();
        if (session_.empty())
            return false;
        Call("Emulation.setDeviceMetricsOverride", "{\"width\":" + std::to_string(kWidth) + ",\"height\":" +
                                                       std::to_string(kHeight) +
                                                       R"(,"deviceScaleFactor":1,"mobile":false})");
        // A page may name scripts, pictures or fonts on a server; none is fetched, for the original or its page.
        Call("Network.enable", "{}");
        Call("Network.setBlockedURLs", R"({"urls":["http:*","https:*","ws:*","wss:*","ftp:*"]})");
        return true;
    }

    void Load(const std::string& url) override
    {
        Call("Page.navigate", R"({"url":)" + json::Quote(url) + "}");
        for (int i = 0; i < 400; ++i) {
            if (Evaluate("document.readyState") == "complete")
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        throw std::runtime_error("page did not load: " + url);
    }

    std::string Evaluate(const std::string& expression) override
    {
        return Call("Runtime.evaluate", R"({"expression":)" + json::Quote(expression) + R"(,"returnByValue":true})")
            ["result"]["value"]
                .String();
    }

    TPixels Screenshot() override
    {
        return DecodePng(json::DecodeBase64(Call("Page.captureScreenshot", R"({"format":"png"})")["data"].String()));
    }

private:
    json::TValue Call(const std::string& method, const std::string& params, bool inSession = true)
    {
        std::string message = "{\"id\":" + std::to_string(++lastId_) + ",\"method\":" + json::Quote(method) +
                              ",\"params\":" + params;
        if (inSession)
            message += ",\"sessionId\":" + json::Quote(session_);
        message += '}';
        message += '\0';
        const TNoBrokenPipeSignal quiet;
        for (std::size_t sent = 0; sent < message.size();) {
            const ssize_t put = ::write(to_, message.data() + sent, message.size() - sent);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                throw std::runtime_error("browser pipe closed");
            sent += static_cast<std::size_t>(put);
        }
        // Events come in between; only the reply with our id ends the wait.
        for (;;) {
            json::TValue reply = json::Parse(NextMessage());
            const json::TValue& id = reply["id"];
            if (id.kind != json::TValue::TKind::Number || id.number != lastId_)
                continue;
            if (reply["error"].kind != json::TValue::TKind::Null)
                throw std::runtime_error(method + ": " + reply["error"]["message"].String());
            return std::move(reply.members["result"]);
        }
    }

    std::string NextMessage()
    {
        for (;;) {
            const std::size_t end = buffer_.find('\0');
            if (end != std::string::npos) {
                std::string message = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return message;
            }
            // A Ctrl+C the program notes to stop after the page in hand interrupts the wait, which goes on.
            pollfd wait{from_, POLLIN, 0};
            const int ready = ::poll(&wait, 1, kReplyTimeoutMs);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                throw std::runtime_error("no answer from the browser");
            char chunk[1 << 16];
            const ssize_t got = ::read(from_, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                throw std::runtime_error("browser pipe closed");
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    pid_t pid_;
    int to_;
    int from_;
    std::filesystem::path profile_;
    std::string session_;
    int lastId_ = 0;
    std::string buffer_;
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

std::unique_ptr<THeadlessBrowser> THeadlessBrowser::Start(std::string& whyNot)
{
    const std::string browser = BrowserProgram();
    if (::access(browser.c_str(), X_OK) != 0) {
        whyNot = browser + " not found";
        return nullptr;
    }
    // One throw-away folder holds the profile and the browser's own temporary files, which it would otherwise
    // leave in the system's temporary folder when it is ended.
    std::string profile = (std::filesystem::temp_directory_path() / "vantrell-browser-XXXXXX").string();
    if (::mkdtemp(profile.data()) == nullptr) {
        whyNot = "no temporary profile folder";
        return nullptr;
    }
    std::error_code made;
    std::filesystem::create_directory(profile + "/tmp", made);
    int commands[2];
    int replies[2];
    if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(replies, O_CLOEXEC) != 0) {
        std::error_code ignored;
        std::filesystem::remove_all(profile, ignored);
        whyNot = "no pipes";
        return nullptr;
    }
    // Every argument prepared before fork: the child only rearranges descriptors and execs.
    std::vector<std::string> args = {browser, "--headless", "--disable-gpu", "--remote-debugging-pipe",
                                     "--user-data-dir=" + profile + "/profile", "--no-first-run", "--no-default-browser-check",
                                     "--disable-background-networking", "--disable-component-update",
                                     "--disable-sync", "--disable-quic", "--disable-extensions",
                                     "--disable-default-apps", "--disable-domain-reliability",
                                     "--no-pings", "--host-resolver-rules=MAP * ~NOTFOUND",
                                     "--hide-scrollbars", "--force-device-scale-factor=1",
                                     "--window-size=800,600", "about:blank"};
    // Its sandbox refuses to run as root.
    if (::geteuid() == 0)
        args.insert(args.begin() + 1, "--no-sandbox");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = {"TMPDIR=" + profile + "/tmp"};
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (!std::string_view(*variable).starts_with("TMPDIR="))
            environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);

    const pid_t pid = ::fork();
    if (pid == 0) {
        // A Ctrl+C at the terminal is for the program, which ends the browser after the page in hand.
        ::setpgid(0, 0);
        // The protocol wants the command pipe on 3 and the reply pipe on 4; dup first so neither is overwritten.
        const int in = ::dup(commands[0]);
        const int out = ::dup(replies[1]);
        ::dup2(in, 3);
        ::dup2(out, 4);
        ::dup2(devNull, 0);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(commands[0]);
    ::close(replies[1]);
    ::close(devNull);
    if (pid < 0) {
        ::close(commands[1]);
        ::close(replies[0]);
        std::error_code ignored;
        std::filesystem::remove_all(profile, ignored);
        whyNot = "fork failed";
        return nullptr;
    }
    auto started = std::make_unique<TPipeBrowser>(pid, commands[1], replies[0], profile);
    try {
        if (started->Attach())
            return started;
        whyNot = "the browser gave no page target";
    } catch (const std::exception& e) {
        whyNot = std::string("the browser did not start: ") + e.what();
    }
    return nullptr;
}

} // namespace vantrell
