// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "Crypto.h"

namespace vantrell::form {

// What the password dialog gives back: the password, and its second entry when it was asked twice ("" otherwise).
struct TPasswordEntry {
    crypto::TSecret password;
    crypto::TSecret repeat;
};

// The dialog's typed text (password, second entry) as secrets, taken as typed (crypto/TypedPassword.h), nothing on
// Cancel. The typed text is wiped, so the password stays only in the secrets; whether the entries will do is the
// form's to judge.
std::optional<TPasswordEntry> TakePasswordEntry(std::optional<std::pair<std::string, std::string>>& typed);

} // namespace vantrell::form
