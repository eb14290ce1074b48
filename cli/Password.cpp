// SPDX-License-Identifier: MIT
#include "Password.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "LockedPage.h"
#include "SecretMemory.h"
#include "StandardError.h"
#include "TypedPassword.h"

namespace vantrell::cli {
namespace {

// `password` as typed, or the reason it will not do; `where` says where it came from, `fix` how to mend text that
// is not UTF-8.
crypto::TSecret Checked(crypto::TSecret password, const std::string& where, const char* fix = "save it as UTF-8")
{
    switch (crypto::PasswordFault(password.View())) {
    case crypto::TPasswordFault::None:
        return password;
    case crypto::TPasswordFault::Empty:
        throw TPasswordRefused("the password " + where + " is empty: no one could open the pages");
    case crypto::TPasswordFault::NotUtf8:
        throw TPasswordRefused("the password " + where +
                               " is not UTF-8 text, so no browser could be given the same bytes: " + fix);
    }
    return password;
}

crypto::TSecret FromFile(TPasswordFile file, const std::string& name, bool warn)
{
    if (file.othersMayRead && warn)
        PutError("warning: other users may read the password file " + name + ": chmod 600 it");
    return Checked(crypto::TypedPassword(FileTextAsUtf8(std::move(file.text)).View()), "in " + name);
}

} // namespace

TPasswordSource::TPasswordSource(std::string passwordFile, bool streaming, int passwordFd, std::string variable)
    : file_(std::move(passwordFile)), streaming_(streaming), fd_(passwordFd), variable_(std::move(variable))
{
}

bool TPasswordSource::Available() const
{
    return !file_.empty() || fd_ >= 0 || (!variable_.empty() && std::getenv(variable_.c_str()) != nullptr) ||
           PasswordTerminalAvailable(streaming_);
}

std::optional<crypto::TSecret> TPasswordSource::Get(bool twice, bool warn) const
{
    crypto::KeepSecretsOutOfDumps();
    if (!file_.empty())
        return FromFile(ReadPasswordFile(file_), file_, warn);
    if (fd_ >= 0)
        return FromFile(ReadPasswordDescriptor(fd_), "descriptor " + std::to_string(fd_), warn);
    if (std::optional<crypto::TSecret> variable = variable_.empty() ? std::nullopt : PasswordFromVariable(variable_))
        return Checked(crypto::TypedPassword(variable->View()), "in " + variable_,
                       "set it in a UTF-8 locale");
    if (!PasswordTerminalAvailable(streaming_))
        return std::nullopt;
    std::optional<crypto::TSecret> first = ReadPasswordAtTerminal("Password: ", streaming_);
    if (!first)
        return first;
    crypto::TSecret password = Checked(crypto::TypedPassword(first->View()), "typed", "set the terminal to UTF-8");
    if (!twice)
        return password;
    std::optional<crypto::TSecret> second = ReadPasswordAtTerminal("Password again: ", streaming_);
    if (!second)
        return second;
    if (crypto::TypedPassword(second->View()).View() != password.View())
        throw TPasswordRefused("the two passwords differ");
    return password;
}

std::optional<crypto::TSecret> TakePassword(const TPasswordSource& source, bool twice, bool quiet)
{
    std::optional<crypto::TSecret> password;
    try {
        password = source.Get(twice, !quiet);
    } catch (const TPasswordRefused& refused) {
        PutError(refused.Message(), refused.Reason());
        return std::nullopt;
    }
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
