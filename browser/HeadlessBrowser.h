// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vantrell {

// A screenshot as 0xRRGGBB values, row by row.
struct TPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
};

// Debian's Chromium (on Windows: Edge or Chrome), headless, in a throw-away profile (a temporary folder removed when it ends), driven through
// the DevTools protocol over a pipe (no port is opened) with one page target. No request leaves the machine: only
// file:// pages are loaded, and whatever they ask of the network is refused.
class THeadlessBrowser {
public:
    // Nothing when no browser starts; `whyNot` then says why. VANTRELL_CHROMIUM names another browser program.
    static std::unique_ptr<THeadlessBrowser> Start(std::string& whyNot);
    virtual ~THeadlessBrowser() = default;

    // Loads a file:// URL and waits until the document has loaded. Throws std::runtime_error.
    virtual void Load(const std::string& url) = 0;
    // The result of a script expression that gives a string, in UTF-8.
    virtual std::string Evaluate(const std::string& expression) = 0;
    // The viewport, 800 by 600.
    virtual TPixels Screenshot() = 0;
};

// The program the browser is, as Start looks for it.
std::string BrowserProgram();

// The Debian package that brings the browser, for the message that asks for it.
inline constexpr const char* BrowserPackage = "chromium";

// What to install for the check, as the system's users install it: "verify needs " and this.
std::string BrowserAdvice();

} // namespace vantrell
