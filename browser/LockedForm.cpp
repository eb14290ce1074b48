// SPDX-License-Identifier: MIT
#include "LockedForm.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "Json.h"

namespace vantrell {
namespace {

// The form's ids are those page/LockedPage.cpp writes. Its script disables the button while it derives the key and
// decrypts, and enables it again beside a message when it gives up (a wrong password, an empty one); a browser
// without Web Crypto disables the field for good.
constexpr const char* kState =
    "(function(){var d=document,f=d.getElementById('vl-form');"
    "if(!f)return d.readyState=='complete'?'open':'wait';"
    "var p=d.getElementById('vl-password'),b=d.getElementById('vl-open'),m=d.getElementById('vl-message');"
    "var t=m?m.textContent:'';"
    "return t&&((p&&p.disabled)||(b&&!b.disabled))?'refused:'+t:'wait'})()";

// Key derivation in the page takes its 600,000 rounds; a slow machine shared by several runs takes its time.
constexpr auto kPatience = std::chrono::seconds(120);

} // namespace

void OpenLockedPage(THeadlessBrowser& browser, const std::string& password)
{
    // As a visitor's Enter does: the value set, an input event, the form sent through its own handler.
    const std::string typed = browser.Evaluate(
        "(function(){var p=document.getElementById('vl-password'),f=document.getElementById('vl-form');"
        "if(!p||!f)return 'none';p.focus();p.value=" +
        json::Quote(password) +
        ";p.dispatchEvent(new Event('input'));f.requestSubmit();return 'typed'})()");
    if (typed == "none")
        return;
    if (typed != "typed")
        throw std::runtime_error("the locked page's form could not be filled in");
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string state = browser.Evaluate(kState);
        if (state == "open")
            return;
        if (state.starts_with("refused:"))
            throw std::runtime_error("the password did not open the locked page, which says \"" +
                                     state.substr(8) + "\"");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("the locked page did not open within " + std::to_string(kPatience.count()) +
                             " seconds of its password");
}

} // namespace vantrell
