// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "Crypto.h"
#include "Exception.h"

namespace vantrell::cli {

// Where the companion takes the password of locked pages from, first found first: --password-file FILE or
// --password-fd N (the first line; a pipe will do), the environment variable VANTRELL_PASSWORD, or a terminal,
// typed without echo. Never an argument: the process list shows those to every user. Each is taken as typed
// (crypto/TypedPassword.h): a byte-order mark and the line end dropped, never empty, UTF-8 only.
class TPasswordSource {
public:
    // `streaming`: standard input carries the page, so the terminal is the controlling one, not standard input.
    // `passwordFd`: the descriptor to read it from, or -1. `variable`: the environment variable to take it from; ""
    // for none (the file, the descriptor or the terminal alone).
    TPasswordSource(std::string passwordFile, bool streaming, int passwordFd = -1,
                    std::string variable = "VANTRELL_PASSWORD");

    // Whether Get can find one without failing: a file, a descriptor or the variable given, or a terminal to ask at.
    bool Available() const;
    // The password, asked for twice at a terminal when `twice`. Nothing when there is none to take. Throws
    // TPasswordRefused when the file cannot be read, the two typed differ, or the password will not do. With
    // `warn`, a file other users may read is warned of.
    std::optional<crypto::TSecret> Get(bool twice, bool warn = false) const;

private:
    std::string file_;
    bool streaming_;
    int fd_;
    std::string variable_;
};

// Why no password is taken, in the user's words.
class TPasswordRefused : public Exception {
    using Exception::Exception;
};

// Get, its refusal said on standard error (then nothing), and a warning (unless `quiet`) when an Encrypt password
// is short.
std::optional<crypto::TSecret> TakePassword(const TPasswordSource& source, bool twice, bool quiet);

inline constexpr const char* PasswordVariable = "VANTRELL_PASSWORD";

// The characters in a UTF-8 password.
std::size_t PasswordLength(std::string_view password);

// The terminal half, one file per system. Whether a terminal can be asked at, and the line typed there after
// `prompt` with echo off; nothing at end of input or on Ctrl+C, the terminal left as it was in either case.
bool PasswordTerminalAvailable(bool streaming);
std::optional<crypto::TSecret> ReadPasswordAtTerminal(const char* prompt, bool streaming);

// The file half, one file per system. What a password file or descriptor starts with (its first line at most, a
// few KiB), and whether users other than its owner may read it. Throws TPasswordRefused naming the file.
struct TPasswordFile {
    crypto::TSecret text;
    bool othersMayRead = false;
};
TPasswordFile ReadPasswordFile(const std::string& path);
TPasswordFile ReadPasswordDescriptor(int fd);
// The variable, as UTF-8 where the system hands it over otherwise, then wiped from the environment; nothing when
// it is not set.
std::optional<crypto::TSecret> PasswordFromVariable(const std::string& name);
// A file's text as UTF-8: on Windows, text that is not UTF-8 is read in the ANSI code page, as Notepad saved it;
// elsewhere as it is.
crypto::TSecret FileTextAsUtf8(crypto::TSecret text);

} // namespace vantrell::cli
