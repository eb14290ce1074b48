// SPDX-License-Identifier: MIT
#include <windows.h>

#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HeadlessBrowser.h"
#include "PageLook.h"
#include "ProcessRunner.h"
#include "WideNames.h"
#include "WindowsFiles.h"

// The check's browser on Windows, reached through the same pipe code a real one is, with a stand-in program
// that answers the protocol in its place: how it is found, started, spoken to and ended.
namespace vantrell {
namespace {

using ::testing::HasSubstr;
using test::GetFile;
using test::MakeFolder;
using test::PutFile;
using test::TWindowsTempDir;

std::wstring Wide(const std::string& text) { return wide::FromUtf8(text).value(); }

using test::TScopedVariable;

std::string StandIn() { return test::ProgramBesideThis(VANTRELL_STAND_IN_RELATIVE_PATH); }

// What the stand-in wrote of itself: its id, its TMP and its arguments.
struct TStandInLog {
    DWORD pid = 0;
    std::string tmp;
    std::vector<std::string> args;
};

TStandInLog ReadLog(const std::string& path)
{
    TStandInLog log;
    std::istringstream lines(GetFile(path));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("pid "))
            log.pid = static_cast<DWORD>(std::stoul(line.substr(4)));
        else if (line.starts_with("tmp "))
            log.tmp = line.substr(4);
        else if (line.starts_with("arg "))
            log.args.push_back(line.substr(4));
    }
    return log;
}

bool ProcessEnded(DWORD pid)
{
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr)
        return true;
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

bool Exists(const std::string& path) { return ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// Both ways a browser may take its pipe: the handles the switch names, and the C runtime's descriptors 3 and 4.
class BrowserPipe : public ::testing::TestWithParam<const char*> {};

TEST_P(BrowserPipe, CarriesCommandsAndRepliesAndEndsTheBrowserAndItsProfile)
{
    TWindowsTempDir temp;
    const TScopedVariable browser(L"VANTRELL_CHROMIUM", StandIn());
    const TScopedVariable pipes(L"VANTRELL_STAND_IN_PIPES", std::string(GetParam()));
    const TScopedVariable log(L"VANTRELL_STAND_IN_LOG", temp / "log.txt");
    const TScopedVariable password(L"VANTRELL_PASSWORD", std::string("secret"));

    std::string whyNot;
    std::unique_ptr<THeadlessBrowser> started = THeadlessBrowser::Start(whyNot);
    ASSERT_TRUE(started) << whyNot;
    const TStandInLog standIn = ReadLog(temp / "log.txt");
    EXPECT_THAT(GetFile(temp / "log.txt"), ::testing::Not(HasSubstr("password"))) << "the password reached it";

    // Names outside ASCII both ways; a command far larger than one read of the pipe.
    started->Load("file:///C:/%E9%A1%B5/a.htm");
    EXPECT_EQ(started->Evaluate("'页面' + 1"), "url=file:///C:/%E9%A1%B5/a.htm expression='页面' + 1");
    const std::string big(3 << 20, 'x');
    EXPECT_EQ(started->Evaluate(big), "url=file:///C:/%E9%A1%B5/a.htm expression=" + big);
    const TPixels shot = started->Screenshot();
    ASSERT_EQ(shot.width, 4);
    ASSERT_EQ(shot.height, 2);
    EXPECT_EQ(shot.rgb, (std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x123456,
                                                    0x808080, 0xFEDCBA}));
    try {
        started->Evaluate("fail");
        ADD_FAILURE() << "an error reply was taken for a value";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("the stand-in refuses"));
    }

    // One argument each, spaces and all, as the browser reads its command line; its temporary files in the
    // profile.
    EXPECT_THAT(standIn.args, ::testing::Contains("--host-resolver-rules=MAP * ~NOTFOUND"));
    EXPECT_THAT(standIn.args, ::testing::Contains("--remote-debugging-pipe"));
    EXPECT_THAT(standIn.args, ::testing::Contains("--headless"));
    EXPECT_EQ(standIn.args.back(), "about:blank");
    ASSERT_TRUE(standIn.tmp.ends_with("\\tmp")) << standIn.tmp;
    const std::string profile = standIn.tmp.substr(0, standIn.tmp.size() - 4);
    EXPECT_THAT(standIn.args, ::testing::Contains("--user-data-dir=" + profile + "\\profile"));
    EXPECT_TRUE(Exists(profile));

    started.reset();
    EXPECT_TRUE(ProcessEnded(standIn.pid));
    EXPECT_FALSE(Exists(profile)) << profile;
}

INSTANTIATE_TEST_SUITE_P(EitherWay, BrowserPipe, ::testing::Values("handles", "descriptors"));

TEST(BrowserPipeEnds, ABrowserThatEndsMidCallIsAnErrorAndOneThatHangsIsEnded)
{
    TWindowsTempDir temp;
    const TScopedVariable browser(L"VANTRELL_CHROMIUM", StandIn());
    const TScopedVariable log(L"VANTRELL_STAND_IN_LOG", temp / "log.txt");
    std::string whyNot;
    {
        std::unique_ptr<THeadlessBrowser> started = THeadlessBrowser::Start(whyNot);
        ASSERT_TRUE(started) << whyNot;
        try {
            started->Evaluate("exit");
            ADD_FAILURE() << "no error when the browser ended";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "browser pipe closed");
        }
    }
    {
        const TScopedVariable stays(L"VANTRELL_STAND_IN_STAYS", std::string("1"));
        std::unique_ptr<THeadlessBrowser> started = THeadlessBrowser::Start(whyNot);
        ASSERT_TRUE(started) << whyNot;
        const TStandInLog standIn = ReadLog(temp / "log.txt");
        const auto before = std::chrono::steady_clock::now();
        started.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
        EXPECT_TRUE(ProcessEnded(standIn.pid));
    }
}

// Main's check leans on these: a page that never finishes ends at the deadline, and a stop is heard, both as a
// stall; a fresh target takes the stalled one's place, in a new browser when the old one stopped answering; a
// dialog is dismissed as it opens.
TEST(BrowserPipeStall, ACallPastItsDeadlineStallsAndIsRenewed)
{
    TWindowsTempDir temp;
    const TScopedVariable browser(L"VANTRELL_CHROMIUM", StandIn());
    const TScopedVariable log(L"VANTRELL_STAND_IN_LOG", temp / "log.txt");
    std::string whyNot;
    const std::unique_ptr<THeadlessBrowser> started = THeadlessBrowser::Start(whyNot);
    ASSERT_TRUE(started) << whyNot;
    const DWORD first = ReadLog(temp / "log.txt").pid;
    EXPECT_THAT(started->Exposure(), HasSubstr("the browser can reach the network"));
    EXPECT_EQ(started->Evaluate("alert"), "dialog accept=false");

    const auto stalls = [&](const char* expression, const char* why) {
        const auto before = std::chrono::steady_clock::now();
        try {
            started->Evaluate(expression);
            ADD_FAILURE() << expression << " gave a value";
        } catch (const TBrowserStalled& e) {
            EXPECT_STREQ(e.what(), why);
        }
        return std::chrono::steady_clock::now() - before;
    };
    started->LimitTo(std::chrono::steady_clock::now() + std::chrono::milliseconds(800));
    const auto waited = stalls("loop", "the page did not finish within its time");
    EXPECT_GE(waited, std::chrono::milliseconds(700));
    EXPECT_LT(waited, std::chrono::seconds(5));
    started->LimitTo(std::nullopt);
    started->Renew();
    EXPECT_EQ(started->Evaluate("session"), "session-2");
    started->Load("file:///C:/b.htm");
    EXPECT_EQ(started->Evaluate("1"), "url=file:///C:/b.htm expression=1");

    started->LimitTo(std::nullopt, [] { return true; });
    EXPECT_LT(stalls("loop", "stopped"), std::chrono::seconds(2));
    started->LimitTo(std::nullopt);
    started->Renew();
    EXPECT_EQ(started->Evaluate("session"), "session-3");
    EXPECT_EQ(ReadLog(temp / "log.txt").pid, first);

    // A browser that reads no more: the target cannot be renewed in it, so another browser is started.
    started->LimitTo(std::chrono::steady_clock::now() + std::chrono::milliseconds(800));
    stalls("hang", "the page did not finish within its time");
    started->LimitTo(std::nullopt);
    started->Renew();
    EXPECT_EQ(started->Evaluate("session"), "session-1");
    // A page that sends itself elsewhere is not read in place of the one loaded; a crashed target stalls.
    started->Load("file:///C:/d.htm");
    try {
        started->Evaluate("leave");
        ADD_FAILURE() << "a page on its way elsewhere was read";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the page went to another address");
    }
    EXPECT_LT(stalls("crash", "the page's renderer crashed"), std::chrono::seconds(2));
    started->Renew();
    EXPECT_EQ(started->Evaluate("session"), "session-2");
    const DWORD second = ReadLog(temp / "log.txt").pid;
    EXPECT_NE(second, first);
    EXPECT_TRUE(ProcessEnded(first));
    started->Load("file:///C:/c.htm");
    EXPECT_EQ(started->Evaluate("2"), "url=file:///C:/c.htm expression=2");
}

// A check that types a password needs a browser off the network, which Windows cannot give: none is started.
TEST(BrowserPipeStall, ABrowserOffTheNetworkIsRefused)
{
    TWindowsTempDir temp;
    const TScopedVariable browser(L"VANTRELL_CHROMIUM", StandIn());
    const TScopedVariable log(L"VANTRELL_STAND_IN_LOG", temp / "log.txt");
    std::string whyNot;
    EXPECT_FALSE(THeadlessBrowser::Start(whyNot, {.needOwnNetwork = true}));
    EXPECT_EQ(whyNot, "Windows gives a browser no network of its own to be kept in");
    EXPECT_FALSE(Exists(temp / "log.txt"));
}

// Where Windows installs the browsers, each folder a test's own: Edge before Chrome, the folders for all users
// before the user's own, App Paths last; a path given by VANTRELL_CHROMIUM before them all.
// A page's address as a browser on Windows reads it: "/" between the parts, a third one before the drive.
TEST(BrowserPageAddress, AWindowsPathBecomesAFileUrlWithSlashes)
{
    const struct {
        const char* path;
        const char* url;
    } cases[] = {
        {"C:\\site\\a.htm", "file:///C:/site/a.htm"},
        {"C:\\网站\\out\\b c.htm", "file:///C:/%E7%BD%91%E7%AB%99/out/b%20c.htm"},
        {"C:/site/./sub/../a.htm", "file:///C:/site/a.htm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileUrl(c.path), c.url) << c.path;
}

TEST(BrowserPlace, FoundWhereWindowsInstallsIt)
{
    struct TCase {
        std::vector<std::string> installed;  // under the test's folder
        std::string appPath;                  // registered for chrome.exe for the user, quoted, or none
        std::string found;                    // under the test's folder; empty: none
    };
    const std::vector<TCase> cases = {
        {{"local\\Microsoft\\Edge\\Application\\msedge.exe"}, "", "local\\Microsoft\\Edge\\Application\\msedge.exe"},
        {{"x86\\Microsoft\\Edge\\Application\\msedge.exe", "local\\Microsoft\\Edge\\Application\\msedge.exe"},
         "",
         "x86\\Microsoft\\Edge\\Application\\msedge.exe"},
        {{"programs\\Google\\Chrome\\Application\\chrome.exe", "local\\Microsoft\\Edge\\Application\\msedge.exe"},
         "",
         "local\\Microsoft\\Edge\\Application\\msedge.exe"},
        {{"local\\Google\\Chrome\\Application\\chrome.exe"}, "", "local\\Google\\Chrome\\Application\\chrome.exe"},
        {{"elsewhere\\浏览器\\chrome.exe"}, "elsewhere\\浏览器\\chrome.exe", "elsewhere\\浏览器\\chrome.exe"},
        {{}, "", ""},
    };
    const std::wstring appPaths = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\chrome.exe";
    for (const TCase& c : cases) {
        TWindowsTempDir temp;
        for (const char* folder : {"x86", "programs", "local"})
            MakeFolder(temp / folder);
        const TScopedVariable chosen(L"VANTRELL_CHROMIUM", std::nullopt);
        const TScopedVariable x86(L"ProgramFiles(x86)", temp / "x86");
        const TScopedVariable programs(L"ProgramFiles", temp / "programs");
        const TScopedVariable local(L"LOCALAPPDATA", temp / "local");
        for (const std::string& program : c.installed) {
            for (std::size_t next = program.find('\\'); next != std::string::npos; next = program.find('\\', next + 1))
                ::CreateDirectoryW(Wide(temp / program.substr(0, next)).c_str(), nullptr);
            PutFile(temp / program, "not run");
        }
        ::RegDeleteKeyW(HKEY_CURRENT_USER, appPaths.c_str());
        if (!c.appPath.empty()) {
            const std::wstring value = L"\"" + Wide(temp / c.appPath) + L"\"";
            ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, appPaths.c_str(), nullptr, REG_SZ, value.c_str(),
                                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                      ERROR_SUCCESS);
        }
        std::string whyNot;
        if (c.found.empty()) {
            EXPECT_FALSE(THeadlessBrowser::Start(whyNot));
            EXPECT_EQ(whyNot, "neither Microsoft Edge nor Google Chrome found where Windows installs them");
            EXPECT_EQ(BrowserProgram(), temp / "x86\\Microsoft\\Edge\\Application\\msedge.exe");
        } else {
            EXPECT_EQ(BrowserProgram(), temp / c.found) << c.installed.front();
        }
        ::RegDeleteKeyW(HKEY_CURRENT_USER, appPaths.c_str());
        {
            const TScopedVariable named(L"VANTRELL_CHROMIUM", temp / "named.exe");
            EXPECT_EQ(BrowserProgram(), temp / "named.exe");
            EXPECT_FALSE(THeadlessBrowser::Start(whyNot));
            EXPECT_EQ(whyNot, temp / "named.exe not found");
        }
    }
}

TEST(BrowserPlace, AnEdgeFoundInTheUsersFolderIsStartedAndSpokenTo)
{
    TWindowsTempDir temp;
    const TScopedVariable chosen(L"VANTRELL_CHROMIUM", std::nullopt);
    const TScopedVariable x86(L"ProgramFiles(x86)", temp / "none");
    const TScopedVariable programs(L"ProgramFiles", temp / "none");
    const TScopedVariable local(L"LOCALAPPDATA", temp / "local");
    std::string folder = temp / "local";
    for (const char* part : {"", "\\Microsoft", "\\Edge", "\\Application"})
        MakeFolder(folder += part);
    ASSERT_TRUE(::CopyFileW(Wide(StandIn()).c_str(), Wide(folder + "\\msedge.exe").c_str(), FALSE));
    std::string whyNot;
    const std::unique_ptr<THeadlessBrowser> started = THeadlessBrowser::Start(whyNot);
    ASSERT_TRUE(started) << whyNot;
    started->Load("file:///C:/a.htm");
    EXPECT_EQ(started->Evaluate("2"), "url=file:///C:/a.htm expression=2");
}

// The companion's verify through the stand-in, and its message when there is no browser.
TEST(VerifyOnWindows, DrivesTheBrowserFoundAndNamesWhatToInstallWithoutOne)
{
    TWindowsTempDir temp;
    MakeFolder(temp / "out");
    PutFile(temp / "a.htm", "<p>a</p>");
    const test::TRunResult written =
        test::RunProgram(test::CompanionPath(), {"encrypt", "-q", "-o", temp / "out", temp / "a.htm"});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    {
        const TScopedVariable browser(L"VANTRELL_CHROMIUM", StandIn());
        const test::TRunResult checked =
            test::RunProgram(test::CompanionPath(), {"verify", "-o", temp / "out", temp / "a.htm"});
        EXPECT_EQ(checked.exitCode, 0) << checked.err;
        EXPECT_EQ(checked.out, "0 pages of 1 show differently from their originals\n");
        EXPECT_THAT(checked.err, HasSubstr("warning: the browser can reach the network"));
    }
    {
        const TScopedVariable browser(L"VANTRELL_CHROMIUM", temp / "msedge.exe");
        const test::TRunResult checked =
            test::RunProgram(test::CompanionPath(), {"verify", "-o", temp / "out", temp / "a.htm"});
        EXPECT_EQ(checked.exitCode, 2);
        EXPECT_THAT(checked.err, HasSubstr("verify needs Microsoft Edge (part of Windows 10 and 11) or Google Chrome"));
        EXPECT_THAT(checked.err, HasSubstr(temp / "msedge.exe not found"));
        EXPECT_THAT(checked.err, ::testing::Not(HasSubstr("Debian")));
    }
}

// Side by side: two browsers started at once, each with pipes of its own, for eight pages.
TEST(VerifyOnWindows, ChecksWithABrowserPerWorker)
{
    TWindowsTempDir temp;
    MakeFolder(temp / "out");
    std::vector<std::string> run = {"encrypt", "-q", "-o", temp / "out"};
    for (const char* name : {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"}) {
        PutFile(temp / (std::string(name) + ".htm"), std::string("<p>") + name);
        run.push_back(temp / (std::string(name) + ".htm"));
    }
    const test::TRunResult written = test::RunProgram(test::CompanionPath(), run);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    const TScopedVariable browser(L"VANTRELL_CHROMIUM", StandIn());
    run[0] = "verify";
    run[1] = "-j2";
    const test::TRunResult checked = test::RunProgram(test::CompanionPath(), run);
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    EXPECT_EQ(checked.out, "0 pages of 8 show differently from their originals\n");
}

// A locked page's password goes to no browser that can reach the network: the check refuses, saying why.
TEST(VerifyOnWindows, RefusesToTypeAPasswordIntoABrowserOnTheNetwork)
{
    TWindowsTempDir temp;
    MakeFolder(temp / "out");
    PutFile(temp / "a.htm", "<p>a</p>");
    PutFile(temp / "password.txt", "pw");
    const test::TRunResult written = test::RunProgram(
        test::CompanionPath(),
        {"encrypt", "-q", "--layout", "locked", "--password-file", temp / "password.txt", "-o", temp / "out",
         temp / "a.htm"});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    const TScopedVariable browser(L"VANTRELL_CHROMIUM", StandIn());
    const TScopedVariable log(L"VANTRELL_STAND_IN_LOG", temp / "log.txt");
    const test::TRunResult checked = test::RunProgram(
        test::CompanionPath(),
        {"verify", "--layout", "locked", "--password-file", temp / "password.txt", "-o", temp / "out",
         temp / "a.htm"});
    EXPECT_EQ(checked.exitCode, 2);
    EXPECT_EQ(checked.out, "");
    EXPECT_THAT(checked.err, HasSubstr("the locked pages are not checked: their password goes only to a browser "
                                       "cut off from the network: Windows gives a browser no network of its own"));
    EXPECT_FALSE(Exists(temp / "log.txt"));
}

} // namespace
} // namespace vantrell
