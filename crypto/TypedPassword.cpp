// SPDX-License-Identifier: MIT
#include "TypedPassword.h"

#include "Utf8.h"

namespace vantrell::crypto {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace

TSecret TypedPassword(std::string_view text)
{
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    return TSecret(text.substr(0, text.find_first_of("\r\n")));
}

TPasswordFault PasswordFault(std::string_view password)
{
    if (password.empty())
        return TPasswordFault::Empty;
    if (!IsUtf8(password))
        return TPasswordFault::NotUtf8;
    return TPasswordFault::None;
}

bool IsUtf8(std::string_view text) { return IsValidUtf8(text); }

} // namespace vantrell::crypto
