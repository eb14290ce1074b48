// SPDX-License-Identifier: MIT
#include "EngineBrowsers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "Json.h"
#include "Loopback.h"
#include "PageLook.h"
#include "Screenshot.h"

namespace vantrell::test {
namespace {

// Both engines below are given this size: Firefox as its viewport, WebKit as its window.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// One minute for a reply. Only the closing of a WebKit session uses a shorter limit of its own.
constexpr int kReplyMs = 60000;

// A throw-away folder, removed with everything in it.
class TScratch {
public:
    explicit TScratch(std::string_view prefix)
    {
        // mkdtemp writes the chosen name over the six X's in place, so it needs a writable string
        // of its own, and path_ is taken from it only afterwards.
        std::string folder = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(folder.data()) == nullptr)
            throw std::runtime_error("no temporary folder");
        path_ = folder;
        // The browsers are pointed here by TMPDIR, so the folder has to exist before they start.
        std::filesystem::create_directories(path_ / "tmp");
    }
    ~TScratch()
    {
        // The overload with an error code does not throw on a file system error, which matters in
        // a destructor. A folder that can't be removed whole is left behind without a word.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, perhaps while the other object still uses
    // it.
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A program in a process group of its own, ended with the whole group (its helper processes included).
class TChild {
public:
    // `output` receives its standard output and error (/dev/null when empty); `handOn`, when not -1, becomes its
    // descriptor 3.
    TChild(const std::vector<std::string>& args, const std::vector<std::string>& environment,
           const std::filesystem::path& output, int handOn = -1)
    {
        // execve wants pointers to writable characters, so the arguments are copied, and the
        // copies must live until the fork. All of this is built before it: in a process with
        // several threads, the child may only make async-signal-safe calls until execve, which
        // rules out allocating memory.
        std::vector<std::string> argStrings = args;
        std::vector<char*> argv;
        for (std::string& a : argStrings)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStrings = environment;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            // The caller's variables come first, and an inherited one is added only when its name
            // is not among them. The names are compared with their "=", so "HOME=/x" replaces
            // "HOME=/root" but leaves "HOMEPAGE=..." alone.
            const std::string_view v(*variable);
            bool replaced = false;
            for (const std::string& mine : environment)
                replaced = replaced || v.substr(0, v.find('=') + 1) == mine.substr(0, mine.find('=') + 1);
            if (!replaced)
                envStrings.emplace_back(v);
        }
        std::vector<char*> envp;
        for (std::string& e : envStrings)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        // Standard output and error become copies of this one descriptor and so share a file
        // position: neither writes over the other's lines. O_CLOEXEC closes the original at
        // execve, while the copies made by dup2 stay open.
        const int out = output.empty() ? ::open("/dev/null", O_WRONLY | O_CLOEXEC)
                                       : ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        pid_ = ::fork();
        // Parent and child both call setpgid, as either may run first after the fork. Whichever
        // does, the group exists before the parent could signal it and before the program starts
        // helpers of its own. When execve fails the child ends with 127 through _exit, which runs
        // none of the parent's exit handlers.
        if (pid_ == 0) {
            ::setpgid(0, 0);
            if (handOn >= 0) {
                // dup2 of a descriptor onto itself does nothing and would leave its close-on-exec
                // flag set. Going through dup first makes a copy without the flag, so descriptor 3
                // stays open in the new program even when handOn is 3 already.
                const int kept = ::dup(handOn);
                ::dup2(kept, 3);
            }
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(out);
        ::close(in);
        // Throwing from the constructor means the destructor does not run, so a pid_ of -1 is not
        // used as a group to signal.
        if (pid_ < 0)
            throw std::runtime_error("fork failed");
        ::setpgid(pid_, pid_);
    }
    // A negative pid addresses the whole group. The leader must be reaped before the group is
    // watched, because an ended process that nobody has waited for still counts as a member and
    // the group would seem alive. Helpers get 5 seconds to follow, then SIGKILL.
    ~TChild()
    {
        ::kill(-pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        if (!GroupEndsWithin(std::chrono::seconds(5))) {
            ::kill(-pid_, SIGKILL);
            GroupEndsWithin(std::chrono::seconds(2));
        }
    }
    // Two objects with one pid would both signal and wait for the same group.
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    // With WNOHANG, waitpid gives 0 while the program runs. Once it has ended the first call gives
    // its pid and reaps it, and later calls give -1, so the answer stays false. Only the leader is
    // asked about, not its helpers.
    bool Running() const { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    bool GroupEndsWithin(std::chrono::milliseconds limit) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        // Signal 0 delivers nothing and only tests whether the group still has a member that can
        // be signalled.
        while (::kill(-pid_, 0) == 0) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    pid_t pid_ = -1;
};

std::string ReadWhole(const std::filesystem::path& path)
{
    // A file that can't be opened gives an empty string, which the wait for Firefox's port takes
    // as nothing said yet.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits for the page to be loaded whole, as the Chromium browser does after its navigation, and its fonts too:
// WebKit draws a first page before the fallback fonts for its characters are ready.
void AwaitComplete(THeadlessBrowser& browser, const std::string& url)
{
    // 400 rounds with 25 ms between them make about 10 seconds, plus the time the evaluations
    // take. A script that throws gives an empty string, which counts as "wait" and is tried again.
    for (int i = 0; i < 400; ++i) {
        if (browser.Evaluate("document.readyState=='complete'&&(!document.fonts||document.fonts.status=='loaded')"
                             "?'complete':'wait'") == "complete")
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    throw std::runtime_error("page did not load: " + url);
}

// Firefox with its WebDriver BiDi server on a port it chooses on 127.0.0.1, one browsing context.
class TFirefox : public THeadlessBrowser {
public:
    TFirefox() : scratch_("vantrell-firefox")
    {
        // Firefox reads user.js from the profile when it starts, so the file is written, and
        // closed at the end of the statement, before the child is made.
        const std::filesystem::path profile = scratch_.Path() / "profile";
        std::filesystem::create_directories(profile);
        // Whatever a page or the browser itself asks of a server goes to a port that refuses it; the loopback
        // file server is reached directly, as Firefox never sends 127.0.0.1 through a proxy.
        std::ofstream(profile / "user.js") << R"(user_pref("network.proxy.type", 1);
user_pref("network.proxy.http", "127.0.0.1");
user_pref("network.proxy.http_port", 9);
user_pref("network.proxy.ssl", "127.0.0.1");
user_pref("network.proxy.ssl_port", 9);
user_pref("network.proxy.socks", "127.0.0.1");
user_pref("network.proxy.socks_port", 9);
user_pref("network.proxy.allow_hijacking_localhost", false);
user_pref("network.dns.disablePrefetch", true);
user_pref("services.settings.server", "http://127.0.0.1:9/");
user_pref("app.normandy.enabled", false);
user_pref("app.update.disabledForTesting", true);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("layout.css.devPixelsPerPx", "1.0");
user_pref("ui.caretBlinkTime", 0);
)";
        // Firefox is asked for port 0 and picks a free one itself, so this log is the only place
        // the constructor can learn the number from.
        const std::filesystem::path log = scratch_.Path() / "firefox.log";
        child_ = std::make_unique<TChild>(
            std::vector<std::string>{Program(), "--headless", "--no-remote", "--profile", profile.string(),
                                     "--remote-debugging-port", "0", "about:blank"},
            std::vector<std::string>{"TMPDIR=" + (scratch_.Path() / "tmp").string(), "MOZ_CRASHREPORTER_DISABLE=1",
                                     "HOME=" + scratch_.Path().string()},
            log);
        // It names its host "localhost" or "127.0.0.1", and listens on 127.0.0.1 either way.
        const std::string marker = "WebDriver BiDi listening on ws://";
        int port = 0;
        for (int i = 0; i < 600 && port == 0; ++i) {
            const std::string said = ReadWhole(log);
            const std::size_t at = said.find(marker);
            const std::size_t colon = at == std::string::npos ? at : said.find(':', at + marker.size());
            if (colon != std::string::npos)
                port = std::atoi(said.c_str() + colon + 1);
            else if (!child_->Running())
                throw std::runtime_error("firefox ended: " + said.substr(0, 300));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (port == 0)
            throw std::runtime_error("firefox opened no WebDriver BiDi port within 30 s");
        socket_ = std::make_unique<TWebSocket>(port, "/session");
        // A BiDi connection needs a session before it takes commands about pages, so this is the
        // first call on the socket.
        Call("session.new", R"({"capabilities":{}})");
        const json::TValue tree = Call("browsingContext.getTree", "{}");
        if (tree["contexts"].items.empty())
            throw std::runtime_error("firefox has no browsing context");
        // The tab opened with about:blank. Loads, scripts and screenshots all name this id, so the
        // whole life of the object is spent in one context.
        context_ = tree["contexts"].items[0]["context"].String();
        Call("browsingContext.setViewport", R"({"context":)" + json::Quote(context_) +
                                                R"(,"viewport":{"width":)" + std::to_string(kWidth) +
                                                R"(,"height":)" + std::to_string(kHeight) + R"(},"devicePixelRatio":1})");
    }
    ~TFirefox() override
    {
        // The connection is closed while Firefox still runs, then the process group is ended. The
        // scratch folder goes last, as a member, when nothing writes into the profile any more.
        socket_.reset();
        child_.reset();
    }

    static std::string Program()
    {
        // A variable that is set but empty counts as not set. The function is static so that
        // StartEngine can test the path before it builds anything.
        const char* chosen = std::getenv("VANTRELL_FIREFOX");
        return chosen != nullptr && *chosen != '\0' ? chosen : "/usr/bin/firefox-esr";
    }

    void Load(const std::string& url) override
    {
        // BiDi answers only when the load event has fired. AwaitComplete then adds the wait for
        // the fonts, which that event does not cover.
        Call("browsingContext.navigate",
             R"({"context":)" + json::Quote(context_) + R"(,"url":)" + json::Quote(url) + R"(,"wait":"complete"})");
        AwaitComplete(*this, url);
    }

    std::string Evaluate(const std::string& expression) override
    {
        // BiDi reports a script's exception in a successful reply that has exception details in
        // place of a result, so Call does not throw for it. Expressions should yield a string, as
        // only the value's String() is handed on.
        const json::TValue reply =
            Call("script.evaluate", R"({"expression":)" + json::Quote(expression) + R"(,"target":{"context":)" +
                                        json::Quote(context_) +
                                        R"(},"awaitPromise":false,"resultOwnership":"none","userActivation":true})");
        // A script that throws gives nothing, as in the DevTools browser.
        return reply["result"]["value"].String();
    }

    TPixels Screenshot() override
    {
        return DecodeScreenshot(
            Call("browsingContext.captureScreenshot", R"({"context":)" + json::Quote(context_) + "}")["data"].String());
    }

private:
    // Sends one command and reads until its own answer comes. `params` must be finished JSON, as
    // it is pasted in unquoted, so callers pass their strings through json::Quote.
    json::TValue Call(const std::string& method, const std::string& params)
    {
        const int id = ++lastId_;
        socket_->Send("{\"id\":" + std::to_string(id) + ",\"method\":" + json::Quote(method) +
                      ",\"params\":" + params + "}");
        for (;;) {
            // Each message read gets the full kReplyMs, so events arriving in between do not use
            // up the time for the answer.
            json::TValue reply = json::Parse(socket_->Receive(kReplyMs));
            const json::TValue& got = reply["id"];
            if (got.kind != json::TValue::TKind::Number || got.number != id)
                continue;  // an event
            if (reply["type"].String() == "error")
                throw std::runtime_error(method + ": " + reply["error"].String() + ": " + reply["message"].String());
            // A screenshot's result holds the whole picture as text, so it is moved out of the
            // reply rather than copied.
            return std::move(reply.members["result"]);
        }
    }

    // Members are destroyed from the last to the first. If the constructor throws halfway, the
    // socket still goes before the process and the process before its folder.
    TScratch scratch_;
    std::unique_ptr<TChild> child_;
    std::unique_ptr<TWebSocket> socket_;
    std::string context_;
    int lastId_ = 0;
};

// WebKitGTK's MiniBrowser through WebKitWebDriver on 127.0.0.1, on an Xvfb display of its own (WebKitGTK draws on
// a display even when nothing looks at it).
class TWebKit : public THeadlessBrowser {
public:
    TWebKit() : scratch_("vantrell-webkit")
    {
        // StartEngine tests only for the driver and Xvfb. A missing MiniBrowser is found here, and
        // the exception becomes its whyNot.
        const std::string miniBrowser = MiniBrowser();
        if (miniBrowser.empty())
            throw std::runtime_error("WebKitGTK's MiniBrowser not found (package libwebkit2gtk-4.1-0)");
        int displayPipe[2];
        // Both ends are close-on-exec, so Xvfb gets the writing end only as its descriptor 3. The
        // parent closes its own writing end right after the start; otherwise the read below would
        // not see the end of the pipe when Xvfb dies early.
        if (::pipe2(displayPipe, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        xvfb_ = std::make_unique<TChild>(
            std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0",
                                     "1024x768x24"},
            std::vector<std::string>{}, std::filesystem::path(), displayPipe[1]);
        ::close(displayPipe[1]);
        std::string display;
        for (;;) {
            // With -displayfd, Xvfb chooses a free display and writes its number and a newline
            // once it is ready. "99\n" is gathered byte by byte into "99" and becomes DISPLAY=:99.
            // Each byte may take up to 30 seconds.
            pollfd wait{displayPipe[0], POLLIN, 0};
            if (::poll(&wait, 1, 30000) <= 0)
                break;
            char c = 0;
            if (::read(displayPipe[0], &c, 1) != 1 || c == '\n')
                break;
            display += c;
        }
        ::close(displayPipe[0]);
        if (display.empty())
            throw std::runtime_error("Xvfb gave no display");
        port_ = FreeLoopbackPort();
        const std::string home = scratch_.Path().string();
        // The driver starts MiniBrowser, which inherits this environment: it draws on the display
        // just made and keeps its cache, data and settings in the scratch folder rather than in
        // the user's home.
        driver_ = std::make_unique<TChild>(
            std::vector<std::string>{Driver(), "--port=" + std::to_string(port_), "--host=127.0.0.1"},
            std::vector<std::string>{"DISPLAY=:" + display, "TMPDIR=" + home + "/tmp", "HOME=" + home,
                                     "XDG_CACHE_HOME=" + home + "/cache", "XDG_DATA_HOME=" + home + "/data",
                                     "XDG_CONFIG_HOME=" + home + "/config",
},
            scratch_.Path() / "driver.log");
        const json::TValue made = Call(
            "POST", "/session",
            R"({"capabilities":{"alwaysMatch":{"webkitgtk:browserOptions":{"binary":)" + json::Quote(miniBrowser) +
                R"(,"args":["--automation"]}}}})");
        // Used as the front of the path in every later request, for example "/session/ID/url".
        session_ = "/session/" + made["sessionId"].String();
        if (made["sessionId"].String().empty())
            throw std::runtime_error("WebKitWebDriver opened no session");
        Call("POST", session_ + "/window/rect",
             R"({"width":)" + std::to_string(kWidth) + R"(,"height":)" + std::to_string(kHeight) + "}");
        // The first page with CJK text is drawn before its fallback font is in; one shown beforehand settles it.
        Load("data:text/html;charset=utf-8,%3Cp%3E%E4%B8%AD%E6%96%87%20%E3%81%82%20%ED%95%9C%3C/p%3E");
        // The picture is thrown away. Taking it makes WebKit draw the page with the CJK text now,
        // so that the fallback fonts are loaded before the first page that counts.
        Screenshot();
    }
    ~TWebKit() override
    {
        // The session is closed first, while the driver can still answer, then the driver's group
        // is ended, and only then the display the browser draws on. An exception leaving a
        // destructor would end the program, so it is caught here.
        if (!session_.empty()) {
            try {
                HttpRequest(port_, "DELETE", session_, "", 10000);
            } catch (const std::exception&) {
                // The driver is ended with its group below anyway.
            }
        }
        driver_.reset();
        xvfb_.reset();
    }

    static std::string Driver()
    {
        const char* chosen = std::getenv("VANTRELL_WEBKITDRIVER");
        return chosen != nullptr && *chosen != '\0' ? chosen : "/usr/bin/WebKitWebDriver";
    }

    static std::string MiniBrowser()
    {
        // The first candidate that can be executed wins, so 4.1 is preferred to 4.0. With none the
        // result is empty, which the constructor turns into an error.
        for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
                                      "/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
                                      "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser"})
            if (::access(candidate, X_OK) == 0)
                return candidate;
        return {};
    }

    void Load(const std::string& url) override
    {
        Call("POST", session_ + "/url", R"({"url":)" + json::Quote(url) + "}");
        AwaitComplete(*this, url);
    }

    std::string Evaluate(const std::string& expression) override
    {
        // WebDriver runs the script as a function body, so the expression needs a "return". The
        // newline before the closing bracket keeps a trailing "//" comment in the expression from
        // swallowing it.
        return Call("POST", session_ + "/execute/sync",
                    R"({"script":)" + json::Quote("return (" + expression + "\n);") + R"(,"args":[]})")
            .String();
    }

    // WebKit paints in steps (a fallback font arriving late, on a busy machine): the picture once two in a row
    // agree.
    TPixels Screenshot() override
    {
        // With shots A, B, B the first round finds A and B different and keeps B, and the second
        // finds them equal and returns B. After 20 rounds without two alike, the latest shot is
        // returned, not an error.
        TPixels shot = Shot();
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            TPixels again = Shot();
            if (again.rgb == shot.rgb)
                break;
            shot = std::move(again);
        }
        return shot;
    }

private:
    TPixels Shot() { return DecodeScreenshot(Call("GET", session_ + "/screenshot", "").String()); }

    json::TValue Call(std::string_view method, const std::string& path, const std::string& body)
    {
        const THttpReply reply = HttpRequest(port_, method, path, body, kReplyMs);
        // WebDriver puts errors as well as results under "value", so the body is parsed before the
        // status is looked at.
        json::TValue value = json::Parse(reply.body);
        json::TValue result = std::move(value.members["value"]);
        if (reply.status != 200) {
            // A script that throws gives nothing, as in the DevTools browser.
            if (result["error"].String() == "javascript error")
                return {};
            throw std::runtime_error(std::string(method) + " " + path + ": " + result["error"].String() + ": " +
                                     result["message"].String());
        }
        return result;
    }

    // The order matters when the constructor throws: the driver is destroyed before the display it
    // uses, and the folder after both.
    TScratch scratch_;
    std::unique_ptr<TChild> xvfb_;
    std::unique_ptr<TChild> driver_;
    int port_ = 0;
    std::string session_;
};

// Sends a stage's file:// loads of its own folder to the loopback file server.
class TServedBrowser : public THeadlessBrowser {
public:
    TServedBrowser(std::unique_ptr<THeadlessBrowser> browser, const std::filesystem::path& root)
        : browser_(std::move(browser)), server_(Serve(*browser_, root)), rootUrl_(FileUrl(root.string()) + "/")
    {
    }

    void Load(const std::string& url) override
    {
        if (url.starts_with(rootUrl_))
            browser_->Load("http://127.0.0.1:" + std::to_string(server_->Port()) + "/" + url.substr(rootUrl_.size()));
        else
            browser_->Load(url);
    }
    std::string Evaluate(const std::string& expression) override { return browser_->Evaluate(expression); }
    TPixels Screenshot() override { return browser_->Screenshot(); }
    std::vector<std::string> Asked() const { return server_->Asked(); }

private:
    // On the browser's own loopback where it has one (Chromium in its network namespace), else on the machine's.
    static std::unique_ptr<TFileServer> Serve(THeadlessBrowser& browser, const std::filesystem::path& root)
    {
        // StartEngine asks Chromium for this listener only when overHttp is set, so a browser
        // meant for OverHttp should be started that way.
        const int listener = browser.TakeLoopbackListener();
        return listener >= 0 ? std::make_unique<TFileServer>(root, listener) : std::make_unique<TFileServer>(root);
    }

    // server_ is built from browser_, and rootUrl_ comes last: keep the declarations in this
    // order.
    std::unique_ptr<THeadlessBrowser> browser_;
    std::unique_ptr<TFileServer> server_;
    std::string rootUrl_;
};

std::string Environment(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

} // namespace

// For Firefox and WebKit, a missing program and a failed start both end as nullptr with the reason
// in whyNot, not as an exception. overHttp matters to Chromium alone, as the others share the
// machine's loopback.
std::unique_ptr<THeadlessBrowser> StartEngine(std::string_view engine, std::string& whyNot, bool overHttp)
{
    // Chromium runs as verify's does, in a network namespace whose loopback is its own; the file server listens
    // there.
    if (engine == "chromium")
        return THeadlessBrowser::Start(whyNot, {.needOwnNetwork = false, .loopbackListener = overHttp});
    try {
        if (engine == "firefox") {
            if (::access(TFirefox::Program().c_str(), X_OK) != 0) {
                whyNot = TFirefox::Program() + " not found (package firefox-esr)";
                return nullptr;
            }
            return std::make_unique<TFirefox>();
        }
        if (engine == "webkit") {
            if (::access(TWebKit::Driver().c_str(), X_OK) != 0 || ::access("/usr/bin/Xvfb", X_OK) != 0) {
                whyNot = TWebKit::Driver() + " or Xvfb not found (packages webkit2gtk-driver, xvfb)";
                return nullptr;
            }
            return std::make_unique<TWebKit>();
        }
    } catch (const std::exception& e) {
        // By now the half-built browser's members have been destroyed, so its processes are ended
        // and its folder removed.
        whyNot = std::string(engine) + " did not start: " + e.what();
        return nullptr;
    }
    whyNot = "no engine called " + std::string(engine);
    return nullptr;
}

// The name is not checked here; an unknown one is turned down by StartEngine.
std::string StageEngine() { return Environment("VANTRELL_ENGINE", "chromium"); }

std::string StageScheme() { return Environment("VANTRELL_SCHEME", "file"); }

std::optional<std::vector<std::string>> AskedOfServer(THeadlessBrowser& browser)
{
    // The pointer form of dynamic_cast gives null for a browser that OverHttp did not wrap. The
    // caller can so tell "no server" (nullopt) from "a server that was asked for nothing" (an
    // empty list).
    if (const auto* served = dynamic_cast<const TServedBrowser*>(&browser))
        return served->Asked();
    return std::nullopt;
}

std::unique_ptr<THeadlessBrowser> OverHttp(std::unique_ptr<THeadlessBrowser> browser,
                                           const std::filesystem::path& root)
{
    // Takes over the browser, which must not be null because the constructor uses it at once, so
    // StartEngine's result has to be tested first.
    return std::make_unique<TServedBrowser>(std::move(browser), root);
}

} // namespace vantrell::test
