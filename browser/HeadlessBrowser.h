// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrell {

// A screenshot as 0xRRGGBB values, row by row.
struct TPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
};

// A call that did not end by the deadline set with LimitTo: the page looped, held a dialog or never finished, or
// the browser stopped answering. The target is left to Renew.
class TBrowserStalled : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TBrowserStart {
    // Refuse to start rather than start with the network reachable: for a check that types a password.
    bool needOwnNetwork = false;
    // A socket listening on 127.0.0.1 inside the browser's own network namespace, handed to the caller
    // (TakeLoopbackListener), so that a server of the caller's answers the pages the browser loads over http while
    // the browser still reaches nothing else. For the tests, which serve their pages so. Where Linux gives no
    // namespace the browser is not started; Windows has none to give and starts it without a listener.
    bool loopbackListener = false;
    // The page's own scripts never run (the protocol's Evaluate still does): what a reader that runs no script,
    // a link preview's or a search engine's, gets of a page. For the tests.
    bool scriptsOff = false;
};

// Debian's Chromium (on Windows: Edge or Chrome), headless, in a throw-away profile (a temporary folder removed
// when it ends), driven through the DevTools protocol over a pipe (no port is opened) with one page target. Where the system lets it, the
// browser runs in a network namespace of its own (loopback only: nothing a page sends leaves it) inside a user
// namespace whose user is not root, so its own sandbox stays on even when the program runs as root; its
// environment holds only what a browser needs (no password). Windows has no such namespace: there the browser is
// told to refuse every scheme of the network, and a check that types a password is not started. Dialogs a page
// opens are dismissed.
class THeadlessBrowser {
public:
    // Nothing when no browser starts; `whyNot` then says why. VANTRELL_CHROMIUM names another browser program.
    static std::unique_ptr<THeadlessBrowser> Start(std::string& whyNot, const TBrowserStart& how = {});
    virtual ~THeadlessBrowser() = default;

    // Loads a file:// URL and waits until the document has loaded. Throws std::runtime_error, and among them
    // "the page went to another address" when it navigated away before it was read.
    virtual void Load(const std::string& url) = 0;
    // The result of a script expression that gives a string, in UTF-8.
    virtual std::string Evaluate(const std::string& expression) = 0;
    // The viewport, 800 by 600.
    virtual TPixels Screenshot() = 0;

    // Every call from now on ends by `deadline` (none: each call's own limit), or throws TBrowserStalled; so does
    // a wait during which `stop` (asked every tenth of a second, if given) says true.
    virtual void LimitTo(std::optional<std::chrono::steady_clock::time_point> deadline,
                         std::function<bool()> stop = {})
    {
        (void)deadline;
        (void)stop;
    }
    // A fresh page target in place of one a page stalled or led astray, in a new browser when the old one does
    // not answer. Throws std::runtime_error when none can be had.
    virtual void Renew() {}
    // Empty when the browser is off the network with its sandbox on; otherwise what it runs without, and why.
    virtual std::string Exposure() const { return {}; }
    // The listener TBrowserStart::loopbackListener asked for, the caller's to accept on and close from now on; -1
    // when none was asked for or it was taken already. Of the browser first started: one Renew starts anew has
    // another loopback.
    virtual int TakeLoopbackListener() { return -1; }
};

// The program the browser is, as Start looks for it.
std::string BrowserProgram();

// The Debian package that brings the browser, for the message that asks for it.
inline constexpr const char* BrowserPackage = "chromium";

// What to install for the check, as the system's users install it: "verify needs " and this.
std::string BrowserAdvice();

} // namespace vantrell
