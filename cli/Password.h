// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "Crypto.h"

namespace vantrell::cli {

inline constexpr const char* PasswordVariable = "VANTRELL_PASSWORD";

// Where the companion takes the password of locked pages from, first found first: --password-file FILE (its first
// line), the environment variable VANTRELL_PASSWORD, or a terminal, typed without echo. Never an argument: the
// process list shows those to every user.
class TPasswordSource {
public:
    // `streaming`: standard input carries the page, so the terminal is the controlling one, not standard input.
    // `variable`: the environment variable to take it from; "" for none (the file or the terminal alone).
    TPasswordSource(std::string passwordFile, bool streaming, std::string variable = PasswordVariable);

    // Whether Get can find one without failing: a file or the variable given, or a terminal to ask at.
    bool Available() const;
    // The password, asked for twice at a terminal when `twice`. Nothing when there is none to take, or the two
    // typed differ. Throws vantrell::Exception when the file cannot be read.
    std::optional<crypto::TSecret> Get(bool twice) const;

private:
    std::string file_;
    bool streaming_;
    std::string variable_;
};

// Get, and a warning on standard error (unless `quiet`) when an Encrypt password is short.
std::optional<crypto::TSecret> TakePassword(const TPasswordSource& source, bool twice, bool quiet);

// Test seam: with it set, a locked run's salt and nonces are fixed, so that two builds write the same pages.
inline constexpr const char* FixedLockVariable = "VANTRELL_TEST_FIXED_LOCK";

// The characters in a UTF-8 password.
std::size_t PasswordLength(std::string_view password);

// The terminal half, one file per system. Whether a terminal can be asked at, and the line typed there after
// `prompt` with echo off; nothing at end of input.
bool PasswordTerminalAvailable(bool streaming);
std::optional<crypto::TSecret> ReadPasswordAtTerminal(const char* prompt, bool streaming);

} // namespace vantrell::cli
