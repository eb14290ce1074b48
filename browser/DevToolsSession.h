// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HeadlessBrowser.h"
#include "Json.h"

namespace vantrell {

// The DevTools protocol over a browser's pipe, the same on every system: a command and its reply under the call's
// deadline, the page target's events while it waits (its load, dialogs dismissed, a navigation away, a crash), and
// a stalled target renewed. Each system gives the pipe's two ends and the process behind them.
class TDevToolsSession : public THeadlessBrowser {
public:
    using TClock = std::chrono::steady_clock;

    void Load(const std::string& url) override;
    std::string Evaluate(const std::string& expression) override;
    TPixels Screenshot() override;
    void LimitTo(std::optional<TClock::time_point> deadline, std::function<bool()> stop) override;
    void Renew() override;
    // Every target from now on runs none of its pages' scripts (TBrowserStart::scriptsOff).
    void TurnScriptsOff() { scriptsOff_ = true; }

protected:
    // Starts the browser and opens its page target (OpenTarget); false, with why, when either fails.
    virtual bool Open(std::string& whyNot) = 0;
    // Ends the browser at once, one that no longer answers.
    virtual void End() = 0;
    // Writes the whole message before `end`; throws std::runtime_error "browser pipe closed" when the pipe ended,
    // TBrowserStalled ("stopped", or `late` when the time ran out).
    virtual void Write(std::string& message, TClock::time_point end, const char* late) = 0;
    // What the browser sent, into `data`, waiting until `end` at most and hearing a stop at least every tenth of a
    // second; 0 when nothing came yet. Throws as Write does.
    virtual std::size_t Read(char* data, std::size_t size, TClock::time_point end, const char* late) = 0;

    // Whether the caller's stop says true.
    bool Stopped() const { return stop_ && stop_(); }
    // Opens the page target of a browser just started; false, with why, when it does not, the browser then ended.
    bool OpenTarget(std::string& whyNot);

private:
    bool Attach();
    const char* Late(TClock::time_point limit) const;
    int Send(const std::string& method, const std::string& params, const std::string& session);
    json::TValue Call(const std::string& method, const std::string& params, bool inSession = true);
    void Heed(const json::TValue& event);
    std::string NextMessage(std::optional<TClock::time_point> until = std::nullopt);

    std::string context_;
    std::string session_;
    std::string mainLoader_;  // the document the main frame shows
    std::string loaded_;      // the one Load waited for
    std::string mainFrame_;
    bool left_ = false;       // the page's script sent the frame elsewhere since Load
    bool loadFired_ = false;
    bool scriptsOff_ = false;
    std::optional<TClock::time_point> deadline_;
    std::function<bool()> stop_;
    int lastId_ = 0;
    std::string buffer_;
    std::size_t scanned_ = 0;
    std::vector<char> chunk_ = std::vector<char>(1 << 16);
};

} // namespace vantrell
