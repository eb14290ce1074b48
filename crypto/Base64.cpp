// SPDX-License-Identifier: MIT
#include "Base64.h"

#include <array>

namespace vantrell::crypto {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<signed char, 256> MakeValues()
{
    std::array<signed char, 256> values{};
    for (auto& v : values)
        v = -1;
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    return values;
}
constexpr std::array<signed char, 256> kValues = MakeValues();

void AppendGroups(const unsigned char* p, std::size_t n, std::string& out)
{
    // Written in place: appending four characters at a time cost more than the cipher.
    const std::size_t at = out.size();
    out.resize(at + n / 3 * 4);
    char* put = out.data() + at;
    for (std::size_t i = 0; i + 3 <= n; i += 3, put += 4) {
        const unsigned v = (unsigned{p[i]} << 16) | (unsigned{p[i + 1]} << 8) | p[i + 2];
        put[0] = kAlphabet[v >> 18];
        put[1] = kAlphabet[(v >> 12) & 63];
        put[2] = kAlphabet[(v >> 6) & 63];
        put[3] = kAlphabet[v & 63];
    }
}

void AppendLast(const unsigned char* p, std::size_t n, std::string& out)
{
    if (n == 0)
        return;
    const unsigned v = (unsigned{p[0]} << 16) | (n > 1 ? unsigned{p[1]} << 8 : 0);
    out.push_back(kAlphabet[v >> 18]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(n > 1 ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
}

} // namespace

void AppendBase64(std::string_view bytes, std::string& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole = bytes.size() / 3 * 3;
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
    AppendGroups(p, whole, out);
    AppendLast(p + whole, bytes.size() - whole, out);
}

std::string Base64(std::string_view bytes)
{
    std::string out;
    AppendBase64(bytes, out);
    return out;
}

std::optional<std::string> FromBase64(std::string_view text)
{
    std::string out;
    TBase64Reader reader;
    if (!reader.Add(text, out) || !reader.Finish())
        return std::nullopt;
    return out;
}

void TBase64Writer::Add(std::string_view bytes, std::string& out)
{
    if (!held_.empty()) {
        const std::size_t take = std::min(bytes.size(), 3 - held_.size());
        held_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (held_.size() < 3)
            return;
        AppendGroups(reinterpret_cast<const unsigned char*>(held_.data()), 3, out);
        held_.clear();
    }
    const std::size_t whole = bytes.size() / 3 * 3;
    out.reserve(out.size() + whole / 3 * 4);
    AppendGroups(reinterpret_cast<const unsigned char*>(bytes.data()), whole, out);
    held_.assign(bytes.substr(whole));
}

void TBase64Writer::Finish(std::string& out)
{
    AppendLast(reinterpret_cast<const unsigned char*>(held_.data()), held_.size(), out);
    held_.clear();
}

bool TBase64Reader::Add(std::string_view text, std::string& out)
{
    // Whole groups of four plain characters straight into place; whatever else (a cut group, padding, a stray
    // character) goes one character at a time below.
    if (count_ == 0 && padding_ == 0 && text.size() >= 4) {
        const std::size_t at = out.size();
        out.resize(at + text.size() / 4 * 3);
        char* put = out.data() + at;
        std::size_t i = 0;
        for (; i + 4 <= text.size(); i += 4, put += 3) {
            const int a = kValues[static_cast<unsigned char>(text[i])];
            const int b = kValues[static_cast<unsigned char>(text[i + 1])];
            const int c = kValues[static_cast<unsigned char>(text[i + 2])];
            const int d = kValues[static_cast<unsigned char>(text[i + 3])];
            if ((a | b | c | d) < 0)
                break;
            const unsigned v = (unsigned(a) << 18) | (unsigned(b) << 12) | (unsigned(c) << 6) | unsigned(d);
            put[0] = static_cast<char>(v >> 16);
            put[1] = static_cast<char>((v >> 8) & 0xFF);
            put[2] = static_cast<char>(v & 0xFF);
        }
        out.resize(static_cast<std::size_t>(put - out.data()));
        text.remove_prefix(i);
    }
    for (const char c : text) {
        if (c == '=') {
            // Only the third or fourth character of a group, and then to its end.
            if (count_ < 2)
                return false;
            ++padding_;
            ++count_;
        } else {
            const int v = kValues[static_cast<unsigned char>(c)];
            if (v < 0 || padding_ > 0)
                return false;
            value_ = (value_ << 6) | static_cast<unsigned>(v);
            ++count_;
        }
        if (count_ < 4)
            continue;
        if (padding_ > 0) {
            // The bits the padding leaves out must be zero, so that one text means one set of bytes.
            const unsigned v = value_ << (6 * padding_);
            if ((padding_ == 2 && (v & 0xFFFF) != 0) || (padding_ == 1 && (v & 0xFF) != 0))
                return false;
            out.push_back(static_cast<char>(v >> 16));
            if (padding_ == 1)
                out.push_back(static_cast<char>((v >> 8) & 0xFF));
            // Nothing may follow a padded group.
            padding_ = 3;
        } else {
            const char bytes[3] = {static_cast<char>(value_ >> 16), static_cast<char>((value_ >> 8) & 0xFF),
                                   static_cast<char>(value_ & 0xFF)};
            out.append(bytes, 3);
        }
        value_ = 0;
        count_ = 0;
    }
    return true;
}

} // namespace vantrell::crypto
