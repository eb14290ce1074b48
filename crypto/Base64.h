// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrell::crypto {

// Base64 with the standard alphabet and '=' padding, as the browser's atob() reads it.
void AppendBase64(std::string_view bytes, std::string& out);
std::string Base64(std::string_view bytes);

// Decodes whole groups of four characters (padding only in the last); nothing for anything else.
std::optional<std::string> FromBase64(std::string_view text);

// Base64 over bytes given in pieces: a piece's last one or two bytes wait for the next.
class TBase64Writer {
public:
    void Add(std::string_view bytes, std::string& out);
    void Finish(std::string& out);

private:
    std::string held_;
};

// Decoding over text given in pieces, for a page read a block at a time. False at the first character that is not
// Base64 where it stands.
class TBase64Reader {
public:
    bool Add(std::string_view text, std::string& out);
    // Whether the text ended on a whole group.
    bool Finish() const { return count_ == 0; }

private:
    unsigned value_ = 0;
    int count_ = 0;
    int padding_ = 0;
};

} // namespace vantrell::crypto
