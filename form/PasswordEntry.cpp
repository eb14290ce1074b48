// SPDX-License-Identifier: MIT
#include "PasswordEntry.h"

#include "TypedPassword.h"

namespace vantrell::form {

std::optional<TPasswordEntry> TakePasswordEntry(std::optional<std::pair<std::string, std::string>>& typed)
{
    if (!typed)
        return std::nullopt;
    // As the companion takes a password: the same rule for both, so a page locked in one opens with what was typed
    // in the other.
    TPasswordEntry entry{crypto::TypedPassword(typed->first), crypto::TypedPassword(typed->second)};
    crypto::Wipe(typed->first.data(), typed->first.size());
    crypto::Wipe(typed->second.data(), typed->second.size());
    return entry;
}

} // namespace vantrell::form
