// SPDX-License-Identifier: MIT
// The page check against pages that attack it, in the real browser: a page that sends packets through WebRTC, a
// look-alike of a locked page that would send its password out, pages that loop, hold dialogs open, never finish
// loading or go elsewhere. Nothing leaves the browser, no password reaches a look-alike, and no page costs more
// than its own time.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CompanionFiles.h"
#include "HeadlessBrowser.h"
#include "PageCheck.h"
#include "ProcessRunner.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace test;
using namespace std::chrono_literals;

const std::string Cli = VANTRELL_CLI_PATH;
const std::string NoNamespaces = VANTRELL_NO_NAMESPACES_PATH;

// A UDP port on one of the machine's addresses that counts what reaches it.
class TUdpListener {
public:
    explicit TUdpListener(const std::string& address) : address_(address)
    {
        socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        ::inet_pton(AF_INET, address.c_str(), &where.sin_addr);
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&where), sizeof where), 0) << address;
        socklen_t size = sizeof where;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&where), &size);
        port_ = ntohs(where.sin_port);
    }
    ~TUdpListener() { ::close(socket_); }
    TUdpListener(const TUdpListener&) = delete;
    TUdpListener& operator=(const TUdpListener&) = delete;

    std::string Server() const { return address_ + ":" + std::to_string(port_); }
    // Every datagram that came, joined.
    std::string Received()
    {
        char datagram[2048];
        for (ssize_t got; (got = ::recv(socket_, datagram, sizeof datagram, 0)) > 0;)
            received_.append(datagram, static_cast<std::size_t>(got));
        return received_;
    }

private:
    std::string address_;
    int socket_ = -1;
    int port_ = 0;
    std::string received_;
};

// The machine's first IPv4 address that is not a loopback one, if it has one.
std::optional<std::string> OtherAddress()
{
    ifaddrs* all = nullptr;
    if (::getifaddrs(&all) != 0)
        return std::nullopt;
    std::optional<std::string> found;
    for (const ifaddrs* one = all; one != nullptr && !found; one = one->ifa_next)
        if (one->ifa_addr != nullptr && one->ifa_addr->sa_family == AF_INET && (one->ifa_flags & IFF_UP) != 0 &&
            (one->ifa_flags & IFF_LOOPBACK) == 0) {
            char text[INET_ADDRSTRLEN];
            ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(one->ifa_addr)->sin_addr, text, sizeof text);
            found = text;
        }
    ::freeifaddrs(all);
    return found;
}

// Script that asks STUN and TURN servers at each of `servers` for candidates, `secret` as the TURN user.
std::string PeerConnections(const std::vector<std::string>& servers, const std::string& secret)
{
    std::string list;
    for (const std::string& server : servers)
        list += (list.empty() ? "'" : ",'") + server + "'";
    return "[" + list + "].forEach(function(s){try{var c=new RTCPeerConnection({iceServers:[{urls:'stun:'+s},"
                        "{urls:'turn:'+s+'?transport=udp',username:" +
           secret + ",credential:" + secret +
           "}]});c.createDataChannel('d');c.createOffer().then(function(o){return c.setLocalDescription(o)})}"
           "catch(e){}});";
}

class HostilePage : public TCompanionFiles {
protected:
    TUdpListener loopback{"127.0.0.1"};
    std::optional<std::string> other = OtherAddress();
    std::optional<TUdpListener> elsewhere;

    void SetUp() override
    {
        if (::access(BrowserProgram().c_str(), X_OK) != 0)
            GTEST_SKIP() << "no browser at " << BrowserProgram();
        TCompanionFiles::SetUp();
        if (other)
            elsewhere.emplace(*other);
    }

    std::vector<std::string> Servers() const
    {
        std::vector<std::string> servers = {loopback.Server()};
        if (elsewhere)
            servers.push_back(elsewhere->Server());
        return servers;
    }

    // What reached any listener once the browser had time to send it.
    std::string Received()
    {
        std::this_thread::sleep_for(300ms);
        return loopback.Received() + (elsewhere ? elsewhere->Received() : "");
    }

    static TRunResult Run(const std::vector<std::string>& args) { return RunProgram(Cli, args, {TStdin::DevNull}); }
};

TEST_F(HostilePage, SendsNothingThroughWebRtcDuringVerify)
{
    // Pages that open peer connections as they load and stay a moment, each compared in two browsers side by side.
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i)
        files.push_back(Input("rtc" + std::to_string(i) + ".html",
                              "<title>rtc</title><p>page " + std::to_string(i) + "</p><script>" +
                                  PeerConnections(Servers(), "'page'") +
                                  "var t=Date.now()+300;while(Date.now()<t){}</script>"));
    std::vector<std::string> args = {"encrypt", "-q", "--layout", "modern", "-o", out};
    args.insert(args.end(), files.begin(), files.end());
    ASSERT_EQ(Run(args).exitCode, 0);
    args = {"verify", "-j", "2", "--layout", "modern", "-o", out};
    args.insert(args.end(), files.begin(), files.end());

    TRunResult run = Run(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "0 pages of 4 show differently from their originals\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Received(), "");

    // Where the system makes no namespace, the same pages do reach the listeners (what the check guards against,
    // so the listeners hear what is sent); the run says so.
    args.insert(args.begin(), Cli);
    run = RunProgram(NoNamespaces, args, {TStdin::DevNull});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("warning: the browser can reach the network"));
    EXPECT_NE(Received(), "");
}

TEST_F(HostilePage, GivesALookAlikeOfALockedPageNoPasswordAndCallsItDifferent)
{
    ::unsetenv("VANTRELL_PASSWORD");
    const std::string password = "look-alike bait";
    const std::string passwordFile = Input("password.txt", password + "\n");
    const std::string a = Input("a.html", "<title>a</title><p>first page</p>");
    const std::string b = Input("b.html", "<title>b</title><p>second page</p>");
    ASSERT_EQ(Run({"encrypt", "-q", "--layout", "locked", "--password-file", passwordFile, "-o", out, a, b}).exitCode,
              0);
    // The form's ids, its mark and even the real page's head, but a script of its own: what is typed goes out as a
    // TURN user name, then the original shows as the real page would show it.
    const std::string real = ReadBytes(out + "/b.html");
    const std::string head = real.substr(0, real.find("<script>"));
    WriteBytes(out + "/b.html",
               head + "<script>document.getElementById('vl-form').onsubmit=function(e){e.preventDefault();"
                      "var p=document.getElementById('vl-password').value;" +
                   PeerConnections(Servers(), "p") +
                   "var t=Date.now()+300;while(Date.now()<t){}"
                   "document.open();document.write('<title>b</title><p>second page</p>');document.close()}"
                   "</script></body></html>");

    const TRunResult run = Run({"verify", "--layout", "locked", "--password-file", passwordFile, "-o", out, a, b});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, out + "/b.html: not a locked page as this program writes them, so it was not given the "
                             "password\n1 page of 2 shows differently from its original\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Received(), "");
}

TEST_F(HostilePage, RefusesToCheckLockedPagesWhereNoNamespaceCanBeMade)
{
    const std::string passwordFile = Input("password.txt", "no namespace here\n");
    const std::string a = Input("a.html", "<title>a</title><p>first page</p>");
    ASSERT_EQ(Run({"encrypt", "-q", "--layout", "locked", "--password-file", passwordFile, "-o", out, a}).exitCode,
              0);
    const TRunResult run =
        RunProgram(NoNamespaces, {Cli, "verify", "--layout", "locked", "--password-file", passwordFile, "-o", out, a},
                   {TStdin::DevNull});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr("the locked pages are not checked: their password goes only to a browser cut off "
                                   "from the network"));
    EXPECT_THAT(run.err, HasSubstr("unshare"));
}

// The processes the browser runs as, children of this test program, read from /proc.
std::vector<std::string> ChildEnvironments()
{
    std::vector<std::string> environments;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream status(entry.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.starts_with("PPid:") && std::stoi(line.substr(5)) == ::getpid()) {
                std::ifstream environ(entry.path() / "environ");
                environments.emplace_back(std::istreambuf_iterator<char>(environ), std::istreambuf_iterator<char>());
            }
    }
    return environments;
}

// The browser processes that are children of this test program.
std::vector<pid_t> ChildProcesses()
{
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream status(entry.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.starts_with("PPid:") && std::stoi(line.substr(5)) == ::getpid())
                children.push_back(std::stoi(entry.path().filename().string()));
    }
    return children;
}

TEST_F(HostilePage, StartsANewBrowserWhenTheOldOneStopsAnswering)
{
    std::string whyNot;
    const std::unique_ptr<THeadlessBrowser> browser = THeadlessBrowser::Start(whyNot);
    ASSERT_TRUE(browser) << whyNot;
    const std::string plain = "<title>plain</title><p>plain words</p>";
    const std::vector<TPagePair> pairs = {{Input("a.html", plain), Input("a.page.html", plain)},
                                          {Input("b.html", plain), Input("b.page.html", plain)}};
    const std::vector<pid_t> stopped = ChildProcesses();
    ASSERT_FALSE(stopped.empty());
    for (const pid_t pid : stopped)
        ::kill(pid, SIGSTOP);
    TCheckOptions options;
    options.pageLimit = 2s;
    const std::vector<TPageCheck> checks = CheckPages(*browser, pairs, options);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0].verdict, TPageVerdict::Failed);
    EXPECT_THAT(checks[0].failure, HasSubstr("did not finish within 2 seconds"));
    EXPECT_EQ(checks[1].verdict, TPageVerdict::Same) << checks[1].failure;
    // The stopped one was ended, a new one answers in its place.
    const std::vector<pid_t> now = ChildProcesses();
    for (const pid_t pid : stopped)
        EXPECT_EQ(std::count(now.begin(), now.end(), pid), 0);
    EXPECT_FALSE(now.empty());
}

TEST(HostileBrowser, RunsWithItsSandboxAndWithoutThePasswordInItsEnvironment)
{
    if (::access(BrowserProgram().c_str(), X_OK) != 0)
        GTEST_SKIP() << "no browser at " << BrowserProgram();
    ::setenv("VANTRELL_PASSWORD", "in the environment", 1);
    std::string whyNot;
    const std::unique_ptr<THeadlessBrowser> browser = THeadlessBrowser::Start(whyNot, {.needOwnNetwork = true});
    ::unsetenv("VANTRELL_PASSWORD");
    ASSERT_TRUE(browser) << whyNot;
    EXPECT_EQ(browser->Exposure(), "");
    const std::vector<std::string> environments = ChildEnvironments();
    ASSERT_FALSE(environments.empty());
    for (const std::string& environment : environments) {
        EXPECT_THAT(environment, HasSubstr("PATH="));
        EXPECT_THAT(environment, Not(HasSubstr("VANTRELL_PASSWORD")));
        EXPECT_THAT(environment, Not(HasSubstr("in the environment")));
    }
    // The browser's own report, root or not.
    browser->Load("chrome://sandbox");
    const std::string report = browser->Evaluate("document.body.innerText");
    EXPECT_THAT(report, HasSubstr("You are adequately sandboxed")) << report;
}

// Pages that stall the browser, each between two plain ones; all in one browser, with a short limit.
TEST_F(HostilePage, CostsNoPageMoreThanItsLimitAndComparesThePagesAfterIt)
{
    std::string whyNot;
    const std::unique_ptr<THeadlessBrowser> browser = THeadlessBrowser::Start(whyNot);
    ASSERT_TRUE(browser) << whyNot;
    const std::string plain = "<title>plain</title><p>plain words</p>";
    WriteBytes(in + "/away.html", plain);
    ASSERT_EQ(::mkfifo((in + "/fifo").c_str(), 0600), 0);
    struct TCase {
        std::string name;
        std::string page;
        std::string says;  // in the failure
    };
    const std::vector<TCase> cases = {
        {"loop", "<title>loop</title><p>loop</p><script>while(true){}</script>", "did not finish within 3 seconds"},
        {"late-loop", "<title>late</title><p>late</p><script>setTimeout(function(){for(;;){}},0)</script>",
         "did not finish within 3 seconds"},
        {"alerts", "<title>alerts</title><p>alerts</p><script>for(;;)alert('again')</script>", "did not finish"},
        {"confirms", "<title>c</title><p>c</p><script>onload=function(){for(;;)confirm('again')}</script>",
         "did not finish within 3 seconds"},
        // A picture read from a pipe no one writes to.
        {"never-loads", "<title>fifo</title><p>fifo</p><img src=\"fifo\">", "did not finish within 3 seconds"},
        {"away", plain + "<script>location.replace('away.html')</script>", "went to another address"},
    };
    std::vector<TPagePair> pairs;
    const auto plainPair = [&](const std::string& name) {
        const std::string original = Input(name + ".html", plain);
        WriteBytes(out + "/" + name + ".html", plain);
        pairs.push_back({original, out + "/" + name + ".html"});
    };
    plainPair("first");
    for (const TCase& each : cases) {
        const std::string original = Input(each.name + ".html", plain);
        WriteBytes(in + "/" + each.name + ".page.html", each.page);
        pairs.push_back({original, in + "/" + each.name + ".page.html"});
        plainPair("after-" + each.name);
    }
    TCheckOptions options;
    options.pageLimit = 3s;
    std::vector<std::chrono::steady_clock::duration> took;
    auto last = std::chrono::steady_clock::now();
    const std::vector<TPageCheck> checks = CheckPages(*browser, pairs, options, [&](const TPageCheck&) {
        const auto now = std::chrono::steady_clock::now();
        took.push_back(now - last);
        last = now;
    });
    ASSERT_EQ(checks.size(), pairs.size());
    EXPECT_EQ(checks[0].verdict, TPageVerdict::Same) << checks[0].failure;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TPageCheck& hostile = checks[1 + 2 * i];
        const TPageCheck& after = checks[2 + 2 * i];
        EXPECT_EQ(hostile.verdict, TPageVerdict::Failed) << cases[i].name;
        EXPECT_THAT(hostile.failure, HasSubstr(cases[i].says)) << cases[i].name;
        // The limit, with room for a new target or a new browser on a busy machine.
        EXPECT_LT(took[1 + 2 * i], 3s + 5s) << cases[i].name;
        EXPECT_EQ(after.verdict, TPageVerdict::Same) << cases[i].name << ": " << after.failure;
    }
}

TEST_F(HostilePage, StopsAPageInHandWhenAsked)
{
    std::string whyNot;
    const std::unique_ptr<THeadlessBrowser> browser = THeadlessBrowser::Start(whyNot);
    ASSERT_TRUE(browser) << whyNot;
    const std::string original = Input("loop.html", "<p>loop</p>");
    WriteBytes(out + "/loop.html", "<p>loop</p><script>while(true){}</script>");
    TCheckOptions options;
    const auto start = std::chrono::steady_clock::now();
    options.stop = [start] { return std::chrono::steady_clock::now() - start > 1s; };
    const std::vector<TPageCheck> checks =
        CheckPages(*browser, {{original, out + "/loop.html"}, {original, original}}, options);
    EXPECT_TRUE(checks.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

} // namespace
} // namespace vantrell
