// SPDX-License-Identifier: MIT
#include "HeadlessBrowser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace vantrell::test {
namespace {

// Starts a headless Chromium as a child process and drives it by exchanging JSON messages over two
// pipes, each message ended by a NUL byte. Start() makes the profile folder and pipes, forks, and
// hands back a browser only after Attach() has opened a page and stored its session. Load(),
// Evaluate() and Screenshot() then go through Call(), which sends one command and blocks until its
// reply has come, so a single command is outstanding at a time. NextMessage() cuts the incoming
// bytes into messages and keeps what is left over for the next call.
constexpr int kReplyTimeoutMs = 30000;

std::string BrowserPath()
{
    const char* chosen = std::getenv("VANTRELL_CHROMIUM");
    return chosen != nullptr ? chosen : "/usr/bin/chromium";
}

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
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        // The error_code overload reports a failed removal through its argument, so the destructor
        // does not throw for it.
        std::error_code ignored;
        std::filesystem::remove_all(profile_, ignored);
    }

    // Opens the page target every later call goes to; false when the browser does not answer.
    bool Attach()
    {
        // No session exists yet, so this call and the next go to the browser itself, without a
        // sessionId.
        const QJsonObject target = Call("Target.createTarget", {{"url", "about:blank"}}, false);
        const QString id = target.value("targetId").toString();
        if (id.isEmpty())
            return false;
        // With flatten set, the page's traffic shares this pipe and is told apart by a top-level
        // sessionId, which Call() adds.
        session_ = Call("Target.attachToTarget", {{"targetId", id}, {"flatten", true}}, false)
                       .value("sessionId")
                       .toString();
        // Fixes the viewport that Screenshot() captures: 800 by 600 CSS pixels at one device pixel
        // each.
        Call("Emulation.setDeviceMetricsOverride",
             {{"width", 800}, {"height", 600}, {"deviceScaleFactor", 1}, {"mobile", false}});
        return !session_.isEmpty();
    }

    void Load(const QString& url) override
    {
        Call("Page.navigate", {{"url", url}});
        // Up to 400 polls with 25 ms between them, so about 10 seconds of sleeping plus the time
        // the evaluations take.
        for (int i = 0; i < 400; ++i) {
            if (Evaluate("document.readyState") == "complete")
                return;
            QThread::msleep(25);
        }
        throw std::runtime_error("page did not load: " + url.toStdString());
    }

    QString Evaluate(const QString& expression) override
    {
        // A result that is not a string, such as a number or undefined, comes back as an empty
        // QString, so expressions must convert to text themselves.
        return Call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}})
            .value("result")
            .toObject()
            .value("value")
            .toString();
    }

    QByteArray Screenshot() override
    {
        const QString data = Call("Page.captureScreenshot", {{"format", "png"}}).value("data").toString();
        return QByteArray::fromBase64(data.toLatin1());
    }

private:
    QJsonObject Call(const QString& method, const QJsonObject& params, bool inSession = true)
    {
        QJsonObject message{{"id", ++lastId_}, {"method", method}, {"params", params}};
        if (inSession)
            message.insert("sessionId", session_);
        // The JSON writer escapes control characters, so the NUL appended next can only be the end
        // of the message.
        QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
        bytes.append('\0');
        // write() may take only part of a long message; the loop goes on from the first unsent
        // byte.
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t put = ::write(to_, bytes.constData() + sent, static_cast<std::size_t>(bytes.size() - sent));
            if (put <= 0)
                throw std::runtime_error("browser pipe closed");
            sent += put;
        }
        // Events come in between; only the reply with our id ends the wait.
        for (;;) {
            const QJsonObject reply = QJsonDocument::fromJson(NextMessage()).object();
            // An event carries no id and reads as 0, which matches no call because ids start at 1.
            if (reply.value("id").toInt() != lastId_)
                continue;
            if (reply.contains("error"))
                throw std::runtime_error(method.toStdString() + ": " +
                                         QJsonDocument(reply.value("error").toObject()).toJson().toStdString());
            return reply.value("result").toObject();
        }
    }

    QByteArray NextMessage()
    {
        for (;;) {
            // Looks in the buffer before reading, since one read can bring several messages. With
            // "A\0B" buffered, end is 1: "A" is returned, two bytes go, and "B" waits for its
            // remainder.
            const qsizetype end = buffer_.indexOf('\0');
            if (end >= 0) {
                QByteArray message = buffer_.left(end);
                buffer_.remove(0, end + 1);
                return message;
            }
            pollfd wait{from_, POLLIN, 0};
            // The timeout covers one wait for bytes, not the whole reply; each chunk that arrives
            // starts it anew.
            if (::poll(&wait, 1, kReplyTimeoutMs) <= 0)
                throw std::runtime_error("no answer from the browser");
            char chunk[1 << 16];
            const ssize_t got = ::read(from_, chunk, sizeof chunk);
            if (got <= 0)
                throw std::runtime_error("browser pipe closed");
            buffer_.append(chunk, got);
        }
    }

    pid_t pid_;
    int to_;
    int from_;
    std::filesystem::path profile_;
    // Empty until Attach() has succeeded.
    QString session_;
    int lastId_ = 0;
    // Bytes read but not yet returned, possibly ending in the middle of a message.
    QByteArray buffer_;
};

} // namespace

std::unique_ptr<THeadlessBrowser> THeadlessBrowser::Start(std::string& whyNot)
{
    const std::string browser = BrowserPath();
    if (::access(browser.c_str(), X_OK) != 0) {
        whyNot = browser + " not found (install Debian's chromium: scripts/install-deps.sh)";
        return nullptr;
    }
    // mkdtemp() replaces the X's in place, so the string holds the real folder name afterwards.
    std::string profile = (std::filesystem::temp_directory_path() / "vantrell-browser-XXXXXX").string();
    if (::mkdtemp(profile.data()) == nullptr) {
        whyNot = "no temporary profile folder";
        return nullptr;
    }
    // The parent keeps commands[1] and replies[0]. Close-on-exec keeps those two out of the
    // browser, and the parent closes its copies of the other ends after the fork, so that a read
    // reports end of file once the browser is gone.
    int commands[2];
    int replies[2];
    if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(replies, O_CLOEXEC) != 0) {
        whyNot = "no pipes";
        return nullptr;
    }
    // Every argument prepared before fork: the child only rearranges descriptors and execs.
    std::vector<std::string> args = {browser, "--headless", "--disable-gpu", "--remote-debugging-pipe",
                                     "--user-data-dir=" + profile, "--no-first-run", "--no-default-browser-check",
                                     "--disable-background-networking", "--disable-component-update",
                                     "--disable-sync", "--disable-quic", "--disable-extensions",
                                     "--disable-default-apps", "--hide-scrollbars", "--force-device-scale-factor=1",
                                     "--window-size=800,600", "about:blank"};
    // Its sandbox refuses to run as root.
    if (::geteuid() == 0)
        args.insert(args.begin() + 1, "--no-sandbox");
    // These pointers lead into the strings of args, so args must not change from here until the
    // exec.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);

    const pid_t pid = ::fork();
    if (pid == 0) {
        // The protocol wants the command pipe on 3 and the reply pipe on 4; dup first so neither is overwritten.
        const int in = ::dup(commands[0]);
        const int out = ::dup(replies[1]);
        ::dup2(in, 3);
        ::dup2(out, 4);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(commands[0]);
    ::close(replies[1]);
    ::close(devNull);
    if (pid < 0) {
        whyNot = "fork failed";
        return nullptr;
    }
    // From here the object owns the process, both descriptors and the profile; on the failure
    // paths below its destructor cleans them up.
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

} // namespace vantrell::test
