// SPDX-License-Identifier: MIT
// A stand-in for the browser the check drives on Windows: started as the companion starts a browser, it reads
// the protocol's commands from the pipe it was handed and answers them as a browser's page target would, so the
// Windows side of the pipe is tried where no browser runs.
//
// Where the pipe comes from: the handles named by the switch, or with VANTRELL_STAND_IN_PIPES=descriptors the C
// runtime's descriptors 3 and 4. VANTRELL_STAND_IN_LOG names a file it writes its process id, TMP, arguments and
// any VANTRELL_PASSWORD it was given to. VANTRELL_STAND_IN_STAYS=1 keeps it running after its pipe ends, as a browser that hangs.
// VANTRELL_STAND_IN_PACE=<milliseconds> waits that long before it answers each navigation, as a page that takes
// its time; VANTRELL_STAND_IN_DIFFERS=<text> gives every page whose address holds the text another look.
//
// What it answers: each Target.createBrowserContext and Target.createTarget with the next context and target,
// attached as the next session ("session-1", "session-2", ...), which Target.disposeBrowserContext closes;
// Page.navigate with the frame's navigation and load events. Runtime.evaluate of "document.readyState" with
// "complete", of the page-look expression with one fixed look, of "session" with the session's name, of "fail"
// with an error, of "exit" by ending without a reply, of "loop" never (it reads on), of "hang" never (it stops
// reading, as a browser that stopped answering), of "leave" after the frame's script asked to go elsewhere, of
// "crash" by the target's crash and no reply, of "alert" by opening a dialog and answering
// "dialog accept=<true|false>" once it is handled, of anything else with "url=<the last page navigated to>
// expression=<the expression>"; Page.captureScreenshot with a 4 by 2 PNG.
#include <windows.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "Json.h"
#include "WideNames.h"

namespace {

constexpr const char* kScreenshot =
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAIAAADwyuo0AAAAHElEQVR4nGP4z8DAAMZAAKQYhEzCGhoa/t3ZBQB9NgqrjeR30wAAAABJRU5ErkJggg==";

std::wstring Environment(const wchar_t* name)
{
    wchar_t value[32768];
    const DWORD got = ::GetEnvironmentVariableW(name, value, 32768);
    return got > 0 && got < 32768 ? std::wstring(value, got) : std::wstring();
}

std::string Utf8(const std::wstring& text) { return vantrell::wide::ToUtf8(text).value_or("?"); }

void Send(HANDLE out, const std::string& message)
{
    const std::string framed = message + '\0';
    for (std::size_t sent = 0; sent < framed.size();) {
        DWORD put = 0;
        if (!::WriteFile(out, framed.data() + sent, static_cast<DWORD>(framed.size() - sent), &put, nullptr))
            ::ExitProcess(4);
        sent += put;
    }
}

std::string Reply(int id, const std::string& result) { return "{\"id\":" + std::to_string(id) + ",\"result\":" + result + "}"; }

std::string Refusal(int id, const std::string& why)
{
    return "{\"id\":" + std::to_string(id) + ",\"error\":{\"code\":-32000,\"message\":" + vantrell::json::Quote(why) +
           "}}";
}

} // namespace

int main()
{
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&::LocalFree)> args(::CommandLineToArgvW(::GetCommandLineW(), &count),
                                                              &::LocalFree);
    HANDLE in = nullptr;
    HANDLE out = nullptr;
    if (Environment(L"VANTRELL_STAND_IN_PIPES") == L"descriptors") {
        in = reinterpret_cast<HANDLE>(::_get_osfhandle(3));
        out = reinterpret_cast<HANDLE>(::_get_osfhandle(4));
    } else {
        const std::wstring prefix = L"--remote-debugging-io-pipes=";
        for (int i = 1; i < count; ++i) {
            const std::wstring arg = args.get()[i];
            if (arg.starts_with(prefix)) {
                wchar_t* end = nullptr;
                in = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::wcstoull(arg.c_str() + prefix.size(), &end, 10)));
                out = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::wcstoull(end + 1, nullptr, 10)));
            }
        }
    }
    if (const std::wstring log = Environment(L"VANTRELL_STAND_IN_LOG"); !log.empty()) {
        std::string text = "pid " + std::to_string(::GetCurrentProcessId()) + "\ntmp " + Utf8(Environment(L"TMP")) + "\n";
        if (const std::wstring password = Environment(L"VANTRELL_PASSWORD"); !password.empty())
            text += "password " + Utf8(password) + "\n";
        for (int i = 1; i < count; ++i)
            text += "arg " + Utf8(args.get()[i]) + "\n";
        const HANDLE file = ::CreateFileW(log.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD put = 0;
        ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
        ::CloseHandle(file);
    }
    if (in == nullptr || out == nullptr || in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE)
        return 2;

    const DWORD pace = static_cast<DWORD>(std::wcstoul(Environment(L"VANTRELL_STAND_IN_PACE").c_str(), nullptr, 10));
    const std::string differs = Utf8(Environment(L"VANTRELL_STAND_IN_DIFFERS"));
    std::string buffer;
    std::string url = "about:blank";
    int contexts = 0;
    int targets = 0;
    int loaders = 0;
    std::string session;
    int dialogFor = 0;  // the Runtime.evaluate whose dialog is open
    const auto event = [&](const std::string& method, const std::string& params) {
        Send(out, "{\"method\":\"" + method + "\",\"params\":" + params +
                      ",\"sessionId\":" + vantrell::json::Quote(session) + "}");
    };
    char chunk[4096];
    for (;;) {
        const std::size_t end = buffer.find('\0');
        if (end == std::string::npos) {
            DWORD got = 0;
            if (!::ReadFile(in, chunk, sizeof chunk, &got, nullptr) || got == 0)
                break;
            buffer.append(chunk, got);
            continue;
        }
        const vantrell::json::TValue command = vantrell::json::Parse(std::string_view(buffer).substr(0, end));
        buffer.erase(0, end + 1);
        const int id = static_cast<int>(command["id"].number);
        const std::string& method = command["method"].String();
        const vantrell::json::TValue& params = command["params"];
        if (method == "Target.createBrowserContext") {
            Send(out, Reply(id, "{\"browserContextId\":\"context-" + std::to_string(++contexts) + "\"}"));
            continue;
        }
        if (method == "Target.disposeBrowserContext") {
            session.clear();
            Send(out, Reply(id, "{}"));
            continue;
        }
        if (method == "Target.createTarget") {
            Send(out, Reply(id, "{\"targetId\":\"page-" + std::to_string(++targets) + "\"}"));
            continue;
        }
        if (method == "Target.attachToTarget") {
            if (params["targetId"].String() != "page-" + std::to_string(targets)) {
                Send(out, Refusal(id, "no such target"));
                continue;
            }
            session = "session-" + std::to_string(targets);
            url = "about:blank";
            Send(out, Reply(id, "{\"sessionId\":" + vantrell::json::Quote(session) + "}"));
            continue;
        }
        if (session.empty() || command["sessionId"].String() != session) {
            Send(out, Refusal(id, "not in the page's session"));
            continue;
        }
        if (method == "Page.navigate") {
            url = params["url"].String();
            if (pace > 0)
                ::Sleep(pace);
            const std::string loader = vantrell::json::Quote("loader-" + std::to_string(++loaders));
            // Events before the reply and after it, as a browser sends them.
            event("Page.frameStartedLoading", "{\"frameId\":\"f\"}");
            event("Page.frameNavigated", "{\"frame\":{\"id\":\"f\",\"loaderId\":" + loader + "}}");
            Send(out, Reply(id, "{\"frameId\":\"f\",\"loaderId\":" + loader + "}"));
            event("Page.loadEventFired", "{\"timestamp\":1}");
        } else if (method == "Page.handleJavaScriptDialog") {
            if (dialogFor == 0) {
                Send(out, Refusal(id, "no dialog is showing"));
                continue;
            }
            Send(out, Reply(id, "{}"));
            const std::string value = std::string("dialog accept=") + (params["accept"].boolean ? "true" : "false");
            Send(out, Reply(std::exchange(dialogFor, 0),
                            "{\"result\":{\"type\":\"string\",\"value\":" + vantrell::json::Quote(value) + "}}"));
        } else if (method == "Runtime.evaluate") {
            const std::string& expression = params["expression"].String();
            if (expression == "exit")
                ::ExitProcess(3);
            if (expression == "hang")
                ::Sleep(INFINITE);
            if (expression == "loop")
                continue;
            if (expression == "fail") {
                Send(out, Refusal(id, "the stand-in refuses"));
                continue;
            }
            if (expression == "leave") {
                // The page's script sends its frame elsewhere as it is read.
                event("Page.frameRequestedNavigation", R"({"frameId":"f","reason":"scriptInitiated"})");
            } else if (expression == "crash") {
                event("Inspector.targetCrashed", "{}");
                continue;
            }
            if (expression == "alert") {
                dialogFor = id;
                event("Page.javascriptDialogOpening", R"({"type":"alert","message":"a dialog"})");
                continue;
            }
            std::string value = "url=" + url + " expression=" + expression;
            if (expression == "document.readyState")
                value = "complete";
            else if (expression == "session")
                value = session;
            else if (expression.starts_with("JSON.stringify([document.body"))
                value = !differs.empty() && url.find(differs) != std::string::npos
                            ? R"(["shown text","另一个标题","BackCompat","UTF-8"])"
                            : R"(["shown text","a title","CSS1Compat","UTF-8"])";
            Send(out, Reply(id, "{\"result\":{\"type\":\"string\",\"value\":" + vantrell::json::Quote(value) + "}}"));
        } else if (method == "Page.captureScreenshot") {
            Send(out, Reply(id, std::string("{\"data\":\"") + kScreenshot + "\"}"));
        } else if (method == "Page.enable" || method.starts_with("Emulation.") || method.starts_with("Network.")) {
            Send(out, Reply(id, "{}"));
        } else {
            Send(out, Refusal(id, "unknown method " + method));
        }
    }
    if (Environment(L"VANTRELL_STAND_IN_STAYS") == L"1")
        ::Sleep(INFINITE);
    return 0;
}
