// SPDX-License-Identifier: MIT
#include "Base64.h"

#include <array>
#include <cstdint>
#include <cstring>

// x86 processors with SSSE3 (nearly all still in use) take 12 bytes or 16 characters a step, chosen when
// the program runs; the function names its instruction set itself, so the rest of the file stays plain.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define VANTRELL_BASE64_VECTOR 1
#include <immintrin.h>
#endif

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

#if VANTRELL_BASE64_VECTOR
#define VANTRELL_SSSE3 __attribute__((target("ssse3")))

bool HasVector()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

// The characters of bytes [0, n) into `put`, 12 bytes a step while 16 can be read; returns the bytes taken.
VANTRELL_SSSE3 std::size_t EncodeVector(const unsigned char* p, std::size_t n, char* put)
{
    std::size_t i = 0;
    for (; i + 16 <= n; i += 12, put += 16) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Each group of three bytes a, b, c into a 32-bit lane as b, a, c, b, whose four 6-bit fields are then
        // moved each into a byte of its own by two multiplies.
        const __m128i lanes = _mm_shuffle_epi8(in, _mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1));
        const __m128i first = _mm_mulhi_epu16(_mm_and_si128(lanes, _mm_set1_epi32(0x0FC0FC00)),
                                              _mm_set1_epi32(0x04000040));
        const __m128i second = _mm_mullo_epi16(_mm_and_si128(lanes, _mm_set1_epi32(0x003F03F0)),
                                               _mm_set1_epi32(0x01000010));
        const __m128i values = _mm_or_si128(first, second);
        // A value's character is the value plus an offset picked by its range: 0-25 'A', 26-51 'a' - 26,
        // 52-61 '0' - 52, 62 '+' - 62, 63 '/' - 63.
        __m128i range = _mm_subs_epu8(values, _mm_set1_epi8(51));
        range = _mm_or_si128(range, _mm_and_si128(_mm_cmpgt_epi8(_mm_set1_epi8(26), values), _mm_set1_epi8(13)));
        const __m128i offsets = _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                                              '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(put), _mm_add_epi8(_mm_shuffle_epi8(offsets, range), values));
    }
    return i;
}

VANTRELL_SSSE3 inline __m128i InRange(__m128i c, char lo, char hi)
{
    return _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8(static_cast<char>(lo - 1))),
                         _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(hi + 1)), c));
}

// The bytes of characters [0, n) into `put`, 16 characters a step up to the first step that holds anything but
// the 64 (padding included); returns the characters taken.
VANTRELL_SSSE3 std::size_t DecodeVector(const char* text, std::size_t n, char* put)
{
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16, put += 12) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i upper = InRange(c, 'A', 'Z');
        const __m128i lower = InRange(c, 'a', 'z');
        const __m128i digit = InRange(c, '0', '9');
        const __m128i plus = _mm_cmpeq_epi8(c, _mm_set1_epi8('+'));
        const __m128i slash = _mm_cmpeq_epi8(c, _mm_set1_epi8('/'));
        const __m128i valid = _mm_or_si128(_mm_or_si128(_mm_or_si128(upper, lower), digit), _mm_or_si128(plus, slash));
        if (_mm_movemask_epi8(valid) != 0xFFFF)
            break;
        const __m128i shift = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(upper, _mm_set1_epi8(-'A')), _mm_and_si128(lower, _mm_set1_epi8(26 - 'a'))),
            _mm_or_si128(_mm_and_si128(digit, _mm_set1_epi8(52 - '0')),
                         _mm_or_si128(_mm_and_si128(plus, _mm_set1_epi8(62 - '+')),
                                      _mm_and_si128(slash, _mm_set1_epi8(63 - '/')))));
        const __m128i values = _mm_add_epi8(c, shift);
        // Four 6-bit values a, b, c, d of a 32-bit lane into its 24 bits, then the lanes' three bytes each, high
        // byte first, packed together.
        const __m128i pairs = _mm_maddubs_epi16(values, _mm_set1_epi32(0x01400140));
        const __m128i words = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
        const __m128i bytes =
            _mm_shuffle_epi8(words, _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(put), bytes);
        const auto last = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
        std::memcpy(put + 8, &last, 4);
    }
    return i;
}

#undef VANTRELL_SSSE3
#endif

void AppendGroups(const unsigned char* p, std::size_t n, std::string& out)
{
    // Written in place: appending four characters at a time cost more than the cipher.
    const std::size_t at = out.size();
    out.resize(at + n / 3 * 4);
    char* put = out.data() + at;
    std::size_t i = 0;
#if VANTRELL_BASE64_VECTOR
    if (HasVector()) {
        i = EncodeVector(p, n, put);
        put += i / 3 * 4;
    }
#endif
    for (; i + 3 <= n; i += 3, put += 4) {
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
#if VANTRELL_BASE64_VECTOR
        if (HasVector()) {
            i = DecodeVector(text.data(), text.size(), put);
            put += i / 4 * 3;
        }
#endif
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
