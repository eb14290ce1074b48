// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "HeadlessBrowser.h"
#include "LockedPage.h"

namespace vantrell {

// Opens the locked page `browser` shows as a visitor does: types `password` into its form, sends it, and returns
// once the original has replaced the form. A page that shows no such form is left as it is. Throws
// std::runtime_error when the page turns the password down (what it says then stays shown) or does not open in
// time. A TUnlockPage (PageCheck.h). Only for a page TLockedPages admits: the page's own script is what takes the
// password.
void OpenLockedPage(THeadlessBrowser& browser, const std::string& password);

// Which pages a password may be typed into: a locked page exactly as this program writes it (its script byte for
// byte, its form's words in the one spelling the form gives them, what stands in the clear exactly what the
// original gives; only those, the declared set and the data are its own) whose data opens with the password under
// the page's salt. Anything else with a password field may send what is typed anywhere. Safe to use from
// several threads; one key derivation for each salt met.
class TLockedPages {
public:
    explicit TLockedPages(const std::string& password);

    enum class TAdmit { Opens, WrongPassword, NotLocked };
    // Reads the page at `path`; NotLocked too when it cannot be read.
    TAdmit Admit(const std::string& path);

private:
    crypto::TSecret password_;
    TLockKeyring keyring_;
};

} // namespace vantrell
