// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

// vantrell.toml: a site's run kept beside it, so a publish is "vantrell-cli encrypt" in its folder.
namespace vantrell::cli {

inline constexpr const char* ProjectFileName = "vantrell.toml";

// The texts of the locked layout's form, each checked by FormTextProblem, and the built-in set the others come
// from ("en" or "zh").
struct TFormTexts {
    std::optional<std::string> lang;
    std::optional<std::string> title;
    std::optional<std::string> prompt;
    std::optional<std::string> button;
    std::optional<std::string> remember;
    std::optional<std::string> wrong;
};

// What the file says, paths already taken relative to the file's folder. Unset values leave the command line's
// defaults alone.
struct TProject {
    std::string path;
    std::vector<std::string> inputs;
    std::optional<std::string> output;
    std::optional<std::string> inPlace;  // set: in place, with this backup suffix ("" for none)
    std::optional<std::string> layout;   // checked: classic, modern or locked, in any case
    std::optional<std::string> charset;  // checked: one of FallbackSetNames, in any case
    std::optional<std::vector<std::string>> extensions;
    std::optional<std::vector<std::string>> include;
    std::optional<std::vector<std::string>> copyAsIs;
    std::optional<std::vector<std::string>> skip;
    bool pagesOnly = false;
    bool clearHead = false;
    bool clearHeadLocked = false;  // clear_head = "locked": locked pages too
    std::string passwordFile;
    std::optional<std::string> passwordVariable;  // "" when the password is asked at the terminal alone
    TFormTexts form;
    // The locked layout's salt and rounds, kept by --keep-salt.
    std::optional<std::string> lockSalt;  // the bytes
    std::optional<std::uint32_t> lockRounds;
};

// Appends the kept salt and rounds to the project file at `path`, its text and comments as they were.
// Throws vantrell::Exception "Cannot create file %s" or "Cannot write file %s".
void KeepSaltInProject(const std::string& path, std::string_view salt, std::uint32_t rounds);

// Throws TProjectError "FILE:LINE: what was wrong" for a key it does not know, a value of the wrong kind or
// out of range, and for a password kept in the file itself; "FILE: ..." when the file cannot be read.
TProject ReadProjectFile(const std::string& path);

struct TProjectError {
    std::string message;
};

// What "vantrell-cli init" writes: every key, commented, the usual run uncommented.
extern const char* const StartingProjectText;

} // namespace vantrell::cli
