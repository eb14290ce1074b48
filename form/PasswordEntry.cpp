// SPDX-License-Identifier: MIT
#include "PasswordEntry.h"

namespace vantrell::form {

std::optional<TPasswordEntry> TakePasswordEntry(std::optional<std::pair<std::string, std::string>>& typed)
{
    if (!typed)
        return std::nullopt;
    TPasswordEntry entry{crypto::TSecret(typed->first), crypto::TSecret(typed->second)};
    crypto::Wipe(typed->first.data(), typed->first.size());
    crypto::Wipe(typed->second.data(), typed->second.size());
    return entry;
}

} // namespace vantrell::form
