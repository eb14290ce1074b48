// SPDX-License-Identifier: MIT
#include "DevToolsSession.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "Crypto.h"
#include "Screenshot.h"

namespace vantrell {
namespace {

// Without a deadline of the caller's, a call waits this long and a load this long.
constexpr auto kReplyLimit = std::chrono::seconds(30);
constexpr auto kLoadLimit = std::chrono::seconds(10);
// How long a page still writing its document is left between looks at it.
constexpr auto kSettleStep = std::chrono::milliseconds(20);
// Closing a stalled target and opening another.
constexpr auto kRenewLimit = std::chrono::seconds(5);
constexpr int kWidth = 800;
constexpr int kHeight = 600;

} // namespace

void TDevToolsSession::Load(const std::string& url)
{
    loaded_.clear();
    left_ = false;
    loadFired_ = false;
    const json::TValue navigated = Call("Page.navigate", R"({"url":)" + json::Quote(url) + "}");
    if (!navigated["errorText"].String().empty())
        throw std::runtime_error("page did not load: " + url + " (" + navigated["errorText"].String() + ")");
    const std::string& loader = navigated["loaderId"].String();
    mainFrame_ = navigated["frameId"].String();
    // The load event, as it comes: no polling between pages.
    const auto end = TClock::now() + kLoadLimit;
    while (!loadFired_) {
        if (TClock::now() >= end)
            throw std::runtime_error("page did not load: " + url);
        std::string text;
        try {
            text = NextMessage(end);
        } catch (const TBrowserStalled&) {
            if ((deadline_ && TClock::now() >= *deadline_) || Stopped())
                throw;
            throw std::runtime_error("page did not load: " + url);
        }
        const json::TValue message = json::Parse(text);
        if (message["id"].kind == json::TValue::TKind::Null)
            Heed(message);
    }
    // A page that writes its document anew once loaded (a modern page does) may still be parsing what it wrote,
    // held by a script file that names: wait for that document too, hearing the page's events meanwhile.
    while (Evaluate("document.readyState") != "complete") {
        if (TClock::now() >= end)
            throw std::runtime_error("page did not load: " + url);
        try {
            const json::TValue message = json::Parse(NextMessage(std::min(end, TClock::now() + kSettleStep)));
            if (message["id"].kind == json::TValue::TKind::Null)
                Heed(message);
        } catch (const TBrowserStalled&) {
            if ((deadline_ && TClock::now() >= *deadline_) || Stopped())
                throw;
        }
    }
    // A script that sent the frame elsewhere while it loaded would have the other page read in its place.
    if (left_ || mainLoader_ != loader)
        throw std::runtime_error("the page went to another address: " + url);
    loaded_ = loader;
}

std::string TDevToolsSession::Evaluate(const std::string& expression)
{
    // A password the expression types stands in these strings: each is wiped, none ever grew (and so left a copy
    // behind).
    std::string quoted = json::Quote(expression);
    std::string params;
    params.reserve(quoted.size() + 40);
    params += R"({"expression":)";
    params += quoted;
    params += R"(,"returnByValue":true})";
    crypto::Wipe(quoted.data(), quoted.capacity());
    std::string value;
    try {
        value = Call("Runtime.evaluate", params)["result"]["value"].String();
    } catch (...) {
        crypto::Wipe(params.data(), params.capacity());
        throw;
    }
    crypto::Wipe(params.data(), params.capacity());
    if (!loaded_.empty() && (left_ || mainLoader_ != loaded_))
        throw std::runtime_error("the page went to another address");
    return value;
}

TPixels TDevToolsSession::Screenshot()
{
    return DecodeScreenshot(Call("Page.captureScreenshot", R"({"format":"png"})")["data"].String());
}

void TDevToolsSession::LimitTo(std::optional<TClock::time_point> deadline, std::function<bool()> stop)
{
    deadline_ = deadline;
    stop_ = std::move(stop);
}

void TDevToolsSession::Renew()
{
    deadline_ = TClock::now() + kRenewLimit;
    stop_ = {};
    try {
        if (!context_.empty())
            Call("Target.disposeBrowserContext", R"({"browserContextId":)" + json::Quote(context_) + "}", false);
        context_.clear();
        const bool attached = Attach();
        deadline_.reset();
        if (attached)
            return;
    } catch (const std::exception&) {
    }
    // The browser itself does not answer: another one in its place.
    deadline_.reset();
    End();
    buffer_.clear();
    scanned_ = 0;
    std::string whyNot;
    if (!Open(whyNot))
        throw std::runtime_error("the browser could not be started again: " + whyNot);
}

bool TDevToolsSession::OpenTarget(std::string& whyNot)
{
    try {
        if (Attach())
            return true;
        whyNot = "the browser gave no page target";
    } catch (const std::exception& e) {
        whyNot = std::string("the browser did not start: ") + e.what();
    }
    End();
    return false;
}

// Opens the page target every later call goes to, in a browser context of its own (a process of its own, so one
// that stalled is not handed the next page); false when the browser does not answer.
bool TDevToolsSession::Attach()
{
    session_.clear();
    loaded_.clear();
    mainLoader_.clear();
    context_ = Call("Target.createBrowserContext", "{}", false)["browserContextId"].String();
    if (context_.empty())
        return false;
    const std::string id = Call("Target.createTarget",
                                R"({"url":"about:blank","browserContextId":)" + json::Quote(context_) + "}",
                                false)["targetId"]
                               .String();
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
    // Its events: the dialogs a page opens, and where the frame went.
    Call("Page.enable", "{}");
    if (scriptsOff_)
        Call("Emulation.setScriptExecutionDisabled", R"({"value":true})");
    // A page may name scripts, pictures or fonts on a server; none is fetched, for the original or its page. In a
    // network namespace of its own nothing could be; outside one the browser is told to refuse them (its network
    // events cost the browser as much again a page).
    if (!Exposure().empty()) {
        Call("Network.enable", "{}");
        Call("Network.setBlockedURLs", R"({"urls":["http:*","https:*","ws:*","wss:*","ftp:*"]})");
    }
    return true;
}

// The reason a wait that ran out until `limit` gives.
const char* TDevToolsSession::Late(TClock::time_point limit) const
{
    return deadline_ && *deadline_ <= limit ? "the page did not finish within its time" : "no answer from the browser";
}

// Sends one command; returns its id.
int TDevToolsSession::Send(const std::string& method, const std::string& params, const std::string& session)
{
    const int id = ++lastId_;
    std::string message;
    message.reserve(method.size() + params.size() + session.size() + 64);
    message += "{\"id\":";
    message += std::to_string(id);
    message += ",\"method\":";
    message += json::Quote(method);
    message += ",\"params\":";
    message += params;
    if (!session.empty()) {
        message += ",\"sessionId\":";
        message += json::Quote(session);
    }
    message += '}';
    message += '\0';
    const auto limit = TClock::now() + kReplyLimit;
    const auto end = deadline_ ? std::min(*deadline_, limit) : limit;
    try {
        Write(message, end, Late(limit));
    } catch (...) {
        crypto::Wipe(message.data(), message.capacity());
        throw;
    }
    crypto::Wipe(message.data(), message.capacity());
    return id;
}

json::TValue TDevToolsSession::Call(const std::string& method, const std::string& params, bool inSession)
{
    const int id = Send(method, params, inSession ? session_ : std::string());
    // Events come in between; only the reply with our id ends the wait.
    for (;;) {
        json::TValue reply = json::Parse(NextMessage());
        const json::TValue& replyId = reply["id"];
        if (replyId.kind == json::TValue::TKind::Null) {
            Heed(reply);
            continue;
        }
        if (replyId.kind != json::TValue::TKind::Number || replyId.number != id)
            continue;
        if (reply["error"].kind != json::TValue::TKind::Null)
            throw std::runtime_error(method + ": " + reply["error"]["message"].String());
        return std::move(reply.members["result"]);
    }
}

// An event of the page target.
void TDevToolsSession::Heed(const json::TValue& event)
{
    if (event["sessionId"].String() != session_ || session_.empty())
        return;
    const std::string& method = event["method"].String();
    const json::TValue& params = event["params"];
    if (method == "Page.javascriptDialogOpening") {
        // Dismissed as it opens, so an alert() loop costs only its page's time; leaving a page is let be.
        const bool leave = params["type"].String() == "beforeunload";
        Send("Page.handleJavaScriptDialog", leave ? R"({"accept":true})" : R"({"accept":false})", session_);
    } else if (method == "Page.frameNavigated") {
        const json::TValue& frame = params["frame"];
        if (frame["parentId"].kind == json::TValue::TKind::Null)
            mainLoader_ = frame["loaderId"].String();
    } else if (method == "Page.frameRequestedNavigation") {
        // Asked for by the page's own script (a browser's navigation never is): read now, the look would be of the
        // page it is on its way from.
        if (params["frameId"].String() == mainFrame_)
            left_ = true;
    } else if (method == "Page.loadEventFired") {
        loadFired_ = true;
    } else if (method == "Inspector.targetCrashed") {
        throw TBrowserStalled("the page's renderer crashed");
    }
}

// The next message from the browser, waiting until `until` at most (and never past the deadline).
std::string TDevToolsSession::NextMessage(std::optional<TClock::time_point> until)
{
    const auto limit = until ? *until : TClock::now() + kReplyLimit;
    const auto end = deadline_ ? std::min(*deadline_, limit) : limit;
    for (;;) {
        const std::size_t at = buffer_.find('\0', scanned_);
        if (at != std::string::npos) {
            std::string message = buffer_.substr(0, at);
            buffer_.erase(0, at + 1);
            scanned_ = 0;
            return message;
        }
        scanned_ = buffer_.size();
        if (Stopped())
            throw TBrowserStalled("stopped");
        if (TClock::now() >= end)
            throw TBrowserStalled(Late(limit));
        const std::size_t got = Read(chunk_.data(), chunk_.size(), end, Late(limit));
        buffer_.append(chunk_.data(), got);
    }
}

} // namespace vantrell
