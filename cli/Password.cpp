// SPDX-License-Identifier: MIT
#include "Password.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Exception.h"
#include "FileIO.h"
#include "FileMessages.h"
#include "LockedPage.h"
#include "StandardError.h"
#ifdef _WIN32
#include "WideNames.h"
#endif

namespace vantrell::cli {
namespace {

// The first line, without its line end; the rest of the file is never kept.
crypto::TSecret FirstLine(std::string_view text)
{
    const std::size_t end = text.find_first_of("\r\n");
    return crypto::TSecret(text.substr(0, end));
}

// The variable as UTF-8, the bytes a browser's TextEncoder makes of the same password; Windows hands a program's
// narrow environment over in its ANSI code page.
std::optional<crypto::TSecret> Variable(const std::string& name)
{
    if (name.empty())
        return std::nullopt;
#ifdef _WIN32
    const std::optional<std::wstring> wideName = wide::FromUtf8(name);
    const wchar_t* value = wideName ? ::_wgetenv(wideName->c_str()) : nullptr;
    if (value == nullptr)
        return std::nullopt;
    std::optional<std::string> utf8 = wide::ToUtf8(value);
    if (!utf8)
        return std::nullopt;
    crypto::TSecret secret(*utf8);
    crypto::Wipe(utf8->data(), utf8->size());
    return secret;
#else
    const char* variable = std::getenv(name.c_str());
    if (variable == nullptr)
        return std::nullopt;
    return crypto::TSecret(variable);
#endif
}

} // namespace

TPasswordSource::TPasswordSource(std::string passwordFile, bool streaming, std::string variable)
    : file_(std::move(passwordFile)), streaming_(streaming), variable_(std::move(variable))
{
}

bool TPasswordSource::Available() const
{
    return !file_.empty() || (!variable_.empty() && std::getenv(variable_.c_str()) != nullptr) ||
           PasswordTerminalAvailable(streaming_);
}

std::optional<crypto::TSecret> TPasswordSource::Get(bool twice) const
{
    if (!file_.empty()) {
        // A regular file only, as every input: its first line is all that is read.
        fileio::TInputFile input(file_);
        crypto::TSecret head;
        char* bytes = head.Resize(std::size_t{1} << 12);
        const std::size_t got = input.ReadAt(0, bytes, head.Size());
        return FirstLine(head.View().substr(0, got));
    }
    if (std::optional<crypto::TSecret> variable = Variable(variable_))
        return variable;
    if (!PasswordTerminalAvailable(streaming_))
        return std::nullopt;
    std::optional<crypto::TSecret> first = ReadPasswordAtTerminal("Password: ", streaming_);
    if (!first || !twice)
        return first;
    std::optional<crypto::TSecret> second = ReadPasswordAtTerminal("Password again: ", streaming_);
    if (!second || second->View() != first->View()) {
        PutError("the two passwords differ");
        return std::nullopt;
    }
    return first;
}

std::optional<crypto::TSecret> TakePassword(const TPasswordSource& source, bool twice, bool quiet)
{
    std::optional<crypto::TSecret> password = source.Get(twice);
    if (password && twice && !quiet && PasswordLength(password->View()) < ShortPasswordLength)
        PutError("warning: the password is shorter than " + std::to_string(ShortPasswordLength) +
                 " characters: anyone with the page may find it by guessing");
    return password;
}

std::size_t PasswordLength(std::string_view password)
{
    std::size_t count = 0;
    for (const char c : password)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

} // namespace vantrell::cli
