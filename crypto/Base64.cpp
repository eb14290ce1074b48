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
    for (std::size_t i = 0; i + 3 <= n; i += 3) {
        const unsigned v = (unsigned{p[i]} << 16) | (unsigned{p[i + 1]} << 8) | p[i + 2];
        const char group[4] = {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63],
                               kAlphabet[v & 63]};
        out.append(group, 4);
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
