/*
 * Encodes bytes by keeping ASCII letters and digits, writing a space as a plus and the rest as
 * percent escapes, and decodes them again. The text variants first cut the input into runs of high
 * and low bytes and apply this only to the low ones.
 */
#include "ReferenceCodec.h"

#include <cstdio>
#include <vector>

namespace vantrell::reference {
namespace {

// A fixed ASCII list, so the result does not depend on the locale.
bool IsLetterOrDigit(unsigned char c)
{
    return std::string_view("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

int HexValue(char c)
{
    const std::string_view upper = "0123456789ABCDEF";
    const std::string_view lower = "0123456789abcdef";
    if (c != '\0' && upper.find(c) != std::string_view::npos)
        return static_cast<int>(upper.find(c));
    if (c != '\0' && lower.find(c) != std::string_view::npos)
        return static_cast<int>(lower.find(c));
    return -1;
}

// 127 counts as high, so EncodeText leaves that byte alone while Encode makes it %7F.
bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 127; }

// Runs as a list of strings, the way the rules describe them.
std::vector<std::string> Runs(std::string_view in)
{
    std::vector<std::string> runs;
    for (char c : in) {
        // A run starts with its first byte, so none is empty and callers may read run[0]. Empty
        // input gives no runs.
        if (runs.empty() || IsHigh(runs.back().back()) != IsHigh(c))
            runs.emplace_back();
        runs.back() += c;
    }
    return runs;
}

} // namespace

std::string Encode(std::string_view in)
{
    std::string out;
    for (char ch : in) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsLetterOrDigit(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            // Room for three characters and the closing NUL; a line feed becomes %0A.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        }
    }
    return out;
}

Decoded Decode(std::string_view in)
{
    Decoded result;
    std::size_t i = 0;
    while (i < in.size()) {
        if (in[i] == '+') {
            result.text += ' ';
            i += 1;
        } else if (in[i] == '%') {
            const char e1 = i + 1 < in.size() ? in[i + 1] : '\0';
            const char e2 = i + 2 < in.size() ? in[i + 2] : '\0';
            int value = HexValue(e1);
            // "%41" gives 4 * 16 + 1 = 65, the letter A. A missing second digit leaves the first
            // as the value, so a final "%4" gives byte 4; "%4G" fails with "$4G".
            if (value >= 0 && e2 != '\0')
                value = HexValue(e2) < 0 ? -1 : value * 16 + HexValue(e2);
            if (value < 0) {
                result.ok = false;
                result.text.clear();
                result.badEscape = std::string("$") + e1 + e2;
                return result;
            }
            result.text += static_cast<char>(value);
            i += 3;
        } else {
            result.text += in[i];
            i += 1;
        }
    }
    return result;
}

std::string EncodeText(std::string_view in)
{
    std::string out;
    for (const std::string& run : Runs(in))
        out += IsHigh(run[0]) ? run : Encode(run);
    return out;
}

std::string DecodeText(std::string_view in)
{
    std::string out;
    for (const std::string& run : Runs(in)) {
        if (IsHigh(run[0])) {
            out += run;
        } else {
            // One bad escape keeps its whole run: "%41%zz" stays as it is, although "%41" alone
            // would decode.
            const Decoded d = Decode(run);
            out += d.ok ? d.text : run;
        }
    }
    return out;
}

} // namespace vantrell::reference
