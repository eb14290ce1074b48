// SPDX-License-Identifier: MIT
#include "LockedForm.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "Exception.h"
#include "FileIO.h"
#include "Json.h"
#include "PageStream.h"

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
    // As a visitor's Enter does: the value set, an input event, the form sent through its own handler. The text
    // that carries the password never grows (a grown string leaves its old bytes behind) and is wiped after.
    constexpr std::string_view kBefore =
        "(function(){var p=document.getElementById('vl-password'),f=document.getElementById('vl-form');"
        "if(!p||!f)return 'none';p.focus();p.value=";
    constexpr std::string_view kAfter = ";p.dispatchEvent(new Event('input'));f.requestSubmit();return 'typed'})()";
    std::string quoted = json::Quote(password);
    std::string expression;
    expression.reserve(kBefore.size() + quoted.size() + kAfter.size());
    expression.append(kBefore).append(quoted).append(kAfter);
    crypto::Wipe(quoted.data(), quoted.capacity());
    std::string typed;
    try {
        typed = browser.Evaluate(expression);
    } catch (...) {
        crypto::Wipe(expression.data(), expression.capacity());
        throw;
    }
    crypto::Wipe(expression.data(), expression.capacity());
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

namespace {

// The page's restored bytes are only proof that it opens; nothing keeps them.
class TDiscard final : public TByteSink {
public:
    void Append(std::string_view) override {}
};

} // namespace

TLockedPages::TLockedPages(const std::string& password)
    : password_(password),
      keyring_([this](bool) { return std::optional<crypto::TSecret>(crypto::TSecret(password_.View())); })
{
}

TLockedPages::TAdmit TLockedPages::Admit(const std::string& path)
{
    try {
        fileio::TInputFile page(path);
        const std::optional<TLockedHead> head = ReadLockedHead(page);
        if (!head)
            return TAdmit::NotLocked;
        TDiscard nothing;
        // Reads the form and the script to the end against the layout's own: a page whose script differs in
        // one byte is refused as no locked page.
        RestoreLockedStream(page, *head, nothing, path, &keyring_, DefaultStreamBlock);
        return TAdmit::Opens;
    } catch (const Exception& e) {
        return e.Message() == WrongPasswordMessage(path) ? TAdmit::WrongPassword : TAdmit::NotLocked;
    }
}

} // namespace vantrell
