// SPDX-License-Identifier: MIT
#include "Json.h"

#include <array>
#include <cstdlib>
#include <stdexcept>

namespace vantrell::json {
namespace {

const TValue NullValue;
const std::string NoText;

void PutUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

class TReader {
public:
    explicit TReader(std::string_view text) : text_(text) {}

    TValue Document()
    {
        TValue value = Value(0);
        SkipSpace();
        if (at_ != text_.size())
            Fail("text after the value");
        return value;
    }

private:
    // Deep enough for any reply; a bound keeps a hostile nesting from exhausting the stack.
    static constexpr int kMaxDepth = 64;

    [[noreturn]] void Fail(const char* what) const
    {
        throw std::runtime_error(std::string("bad JSON from the browser: ") + what + " at " + std::to_string(at_));
    }

    void SkipSpace()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' ||
                                      text_[at_] == '\r'))
            ++at_;
    }

    bool Take(char c)
    {
        SkipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void Expect(char c)
    {
        if (!Take(c))
            Fail("unexpected character");
    }

    bool TakeWord(std::string_view word)
    {
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    TValue Value(int depth)
    {
        if (depth > kMaxDepth)
            Fail("nested too deep");
        SkipSpace();
        if (at_ >= text_.size())
            Fail("no value");
        TValue value;
        const char c = text_[at_];
        if (c == '{') {
            ++at_;
            value.kind = TValue::TKind::Object;
            if (Take('}'))
                return value;
            do {
                SkipSpace();
                std::string name = String();
                Expect(':');
                value.members.insert_or_assign(std::move(name), Value(depth + 1));
            } while (Take(','));
            Expect('}');
        } else if (c == '[') {
            ++at_;
            value.kind = TValue::TKind::Array;
            if (Take(']'))
                return value;
            do
                value.items.push_back(Value(depth + 1));
            while (Take(','));
            Expect(']');
        } else if (c == '"') {
            value.kind = TValue::TKind::String;
            value.text = String();
        } else if (TakeWord("true")) {
            value.kind = TValue::TKind::Boolean;
            value.boolean = true;
        } else if (TakeWord("false")) {
            value.kind = TValue::TKind::Boolean;
        } else if (TakeWord("null")) {
        } else {
            value.kind = TValue::TKind::Number;
            value.number = Number();
        }
        return value;
    }

    double Number()
    {
        const std::size_t start = at_;
        while (at_ < text_.size() && std::string_view("+-0123456789.eE").find(text_[at_]) != std::string_view::npos)
            ++at_;
        if (at_ == start)
            Fail("unexpected character");
        const std::string digits(text_.substr(start, at_ - start));
        char* end = nullptr;
        const double number = std::strtod(digits.c_str(), &end);
        if (end != digits.c_str() + digits.size())
            Fail("bad number");
        return number;
    }

    unsigned Hex4()
    {
        if (at_ + 4 > text_.size())
            Fail("short \\u escape");
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[at_++];
            code <<= 4;
            if (h >= '0' && h <= '9')
                code |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
                code |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                code |= static_cast<unsigned>(h - 'A' + 10);
            else
                Fail("bad \\u escape");
        }
        return code;
    }

    std::string String()
    {
        if (at_ >= text_.size() || text_[at_] != '"')
            Fail("expected a string");
        ++at_;
        std::string out;
        for (;;) {
            if (at_ >= text_.size())
                Fail("unterminated string");
            const char c = text_[at_++];
            if (c == '"')
                return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size())
                Fail("unterminated string");
            switch (const char e = text_[at_++]) {
            case '"': case '\\': case '/': out += e; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                char32_t code = Hex4();
                if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
                    const std::size_t back = at_;
                    at_ += 2;
                    const unsigned low = Hex4();
                    if (low >= 0xDC00 && low < 0xE000)
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    else
                        at_ = back;
                }
                PutUtf8(out, code >= 0xD800 && code < 0xE000 ? U'\uFFFD' : code);
                break;
            }
            default:
                Fail("bad escape");
            }
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

const TValue& TValue::operator[](std::string_view name) const
{
    const auto found = members.find(name);
    return found == members.end() ? NullValue : found->second;
}

const std::string& TValue::String() const
{
    return kind == TKind::String ? text : NoText;
}

TValue Parse(std::string_view text)
{
    return TReader(text).Document();
}

std::string Quote(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Room for every byte escaped: the string never moves, so no copy of a password is left in freed memory.
    out.reserve(text.size() * 6 + 2);
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string DecodeBase64(std::string_view text)
{
    static const auto kValues = [] {
        std::array<int, 256> values{};
        values.fill(-1);
        const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::size_t i = 0; i < alphabet.size(); ++i)
            values[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
        return values;
    }();
    std::string out;
    out.reserve(text.size() / 4 * 3);
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        const int value = kValues[static_cast<unsigned char>(c)];
        if (value < 0)
            continue;  // padding
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

} // namespace vantrell::json
