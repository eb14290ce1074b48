// SPDX-License-Identifier: MIT
// Uses AVX-512 (BW, VL, VBMI, VBMI2) and BMI2; reached only through RunnablePercentKernels().
// Each function names that instruction set itself, rather than the whole file being built for it, so that no
// inline function of the standard library compiled here can stand in for the plain one elsewhere.
#include "PercentCodec_Kernels.h"

#include <immintrin.h>

#include <array>
#include <cstdint>

#include "CharClass.h"

namespace vantrell {
namespace {

#define VANTRELL_KERNEL __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi2,popcnt")))

// Bits 0..k-1 set, whatever k is.
VANTRELL_KERNEL inline __mmask64 LowBits(std::size_t k)
{
    return k >= 64 ? ~__mmask64{0} : _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(k));
}

VANTRELL_KERNEL inline __m512i Splat(char c)
{
    return _mm512_set1_epi8(c);
}

VANTRELL_KERNEL inline __mmask64 DigitMask(__m512i x)
{
    return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(x, Splat('0')), Splat(10));
}

// Letters differ from their small forms in bit 5 only.
VANTRELL_KERNEL inline __m512i Lowered(__m512i x)
{
    return _mm512_or_si512(x, Splat(0x20));
}

VANTRELL_KERNEL inline __mmask64 PassMask(__m512i x)
{
    return DigitMask(x) | _mm512_cmplt_epu8_mask(_mm512_sub_epi8(Lowered(x), Splat('a')), Splat(26));
}

VANTRELL_KERNEL inline __mmask64 EscapeMask(__m512i x)
{
    return ~(PassMask(x) | _mm512_cmpeq_epi8_mask(x, Splat(' ')));
}

VANTRELL_KERNEL inline __mmask64 HexMask(__m512i x)
{
    return DigitMask(x) | _mm512_cmplt_epu8_mask(_mm512_sub_epi8(Lowered(x), Splat('a')), Splat(6));
}

// The digit's value where x holds a hexadecimal digit; below 16 everywhere.
VANTRELL_KERNEL inline __m512i HexValue(__m512i x)
{
    const __m512i v = _mm512_mask_blend_epi8(DigitMask(x), _mm512_sub_epi8(Lowered(x), Splat('a' - 10)),
                                             _mm512_sub_epi8(x, Splat('0')));
    return _mm512_and_si512(v, Splat(0x0F));
}

VANTRELL_KERNEL std::size_t EncodedSize(std::string_view in) noexcept
{
    const char* p = in.data();
    const std::size_t n = in.size();
    std::size_t escaped = 0;
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64)
        escaped += static_cast<std::size_t>(_mm_popcnt_u64(EscapeMask(_mm512_loadu_si512(p + i))));
    if (i < n) {
        const __mmask64 live = LowBits(n - i);
        escaped += static_cast<std::size_t>(_mm_popcnt_u64(EscapeMask(_mm512_maskz_loadu_epi8(live, p + i)) & live));
    }
    return n + 2 * escaped;
}

// Bytes from 127 up, which the transcoder leaves raw.
VANTRELL_KERNEL inline __mmask64 HighMask(__m512i x)
{
    return _mm512_cmpge_epu8_mask(x, Splat(0x7F));
}

VANTRELL_KERNEL std::size_t TextSize(std::string_view in) noexcept
{
    const char* p = in.data();
    const std::size_t n = in.size();
    std::size_t escaped = 0;
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m512i x = _mm512_loadu_si512(p + i);
        escaped += static_cast<std::size_t>(_mm_popcnt_u64(EscapeMask(x) & ~HighMask(x)));
    }
    if (i < n) {
        const __mmask64 live = LowBits(n - i);
        const __m512i x = _mm512_maskz_loadu_epi8(live, p + i);
        escaped += static_cast<std::size_t>(_mm_popcnt_u64(EscapeMask(x) & ~HighMask(x) & live));
    }
    return n + 2 * escaped;
}

VANTRELL_KERNEL void HighBits(std::string_view in, std::uint64_t* bits) noexcept
{
    const char* p = in.data();
    const std::size_t n = in.size();
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64)
        *bits++ = HighMask(_mm512_loadu_si512(p + i));
    if (i < n) {
        const __mmask64 live = LowBits(n - i);
        *bits = HighMask(_mm512_maskz_loadu_epi8(live, p + i)) & live;
    }
}

// A block of 63 input bytes is encoded as three pieces of 21, each of which fills at most 63 output bytes, one
// register: output byte j of a piece comes from its input byte j / 3 and is that byte's first byte ("%", "+" or
// the byte itself) when j % 3 == 0, its high digit when 1, its low digit when 2.
constexpr std::size_t kPiece = 21;
constexpr std::size_t kBlock = 3 * kPiece;

constexpr __mmask64 kFirst = [] {
    std::uint64_t m = 0;
    for (std::size_t j = 0; j < 3 * kPiece; j += 3)
        m |= std::uint64_t{1} << j;
    return m;
}();
constexpr __mmask64 kHigh = kFirst << 1;
constexpr __mmask64 kLow = kFirst << 2;

// vpermt2b indices, 64 and up picking the second table. For piece q: `digits` gathers its 21 high digits and
// then its 21 low digits; `spread` lays out first bytes (from the block) and digits (from `digits`) as written.
constexpr auto kIndex = [] {
    struct {
        alignas(64) std::uint8_t digits[3][64];
        alignas(64) std::uint8_t spread[3][64];
    } t{};
    for (std::size_t q = 0; q < 3; ++q) {
        for (std::size_t k = 0; k < 2 * kPiece; ++k)
            t.digits[q][k] = static_cast<std::uint8_t>(k < kPiece ? kPiece * q + k : 64 + kPiece * q + k - kPiece);
        for (std::size_t j = 0; j < 3 * kPiece; ++j) {
            const std::size_t b = j / 3;
            t.spread[q][j] =
                static_cast<std::uint8_t>(j % 3 == 0 ? kPiece * q + b : j % 3 == 1 ? 64 + b : 64 + kPiece + b);
        }
    }
    return t;
}();

// The shuffle looks up within each 16-byte lane, so every lane carries the sixteen digits.
constexpr auto kHexDigits = [] {
    std::array<char, 64> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = chars::UpperHexDigits[i % chars::UpperHexDigits.size()];
    return t;
}();

// Encodes the first `count` (1 to 63) bytes of x, all 63 when count is 63. `roomy` says that out has room for 64
// bytes past every place a piece starts, so that no store needs a mask.
template <bool Text>
VANTRELL_KERNEL inline char* EncodeBlock(__m512i x, std::size_t count, bool roomy, char* o)
{
    const __m512i hexDigits = _mm512_loadu_si512(kHexDigits.data());

    const __mmask64 space = _mm512_cmpeq_epi8_mask(x, Splat(' '));
    const __mmask64 escape = Text ? ~(PassMask(x) | space | HighMask(x)) : ~(PassMask(x) | space);
    const __m512i first = _mm512_mask_mov_epi8(_mm512_mask_mov_epi8(x, space, Splat('+')), escape, Splat('%'));
    const __m512i high = _mm512_shuffle_epi8(hexDigits, _mm512_and_si512(_mm512_srli_epi16(x, 4), Splat(0x0F)));
    const __m512i low = _mm512_shuffle_epi8(hexDigits, _mm512_and_si512(x, Splat(0x0F)));

    for (std::size_t q = 0; q * kPiece < count; ++q) {
        const __m512i digits = _mm512_permutex2var_epi8(high, _mm512_load_si512(kIndex.digits[q]), low);
        const __m512i bytes = _mm512_permutex2var_epi8(first, _mm512_load_si512(kIndex.spread[q]), digits);
        const std::uint64_t escaped = (escape >> (kPiece * q)) & ((std::uint64_t{1} << kPiece) - 1);
        __mmask64 keep = kFirst | _pdep_u64(escaped, kHigh) | _pdep_u64(escaped, kLow);
        if (count - kPiece * q < kPiece)
            keep &= LowBits(3 * (count - kPiece * q));
        const __m512i packed = _mm512_maskz_compress_epi8(keep, bytes);
        const std::size_t size = static_cast<std::size_t>(_mm_popcnt_u64(keep));
        if (roomy)
            _mm512_storeu_si512(o, packed);
        else
            _mm512_mask_storeu_epi8(o, LowBits(size), packed);
        o += size;
    }
    return o;
}

template <bool Text>
VANTRELL_KERNEL std::size_t EncodeAnyTo(std::string_view in, char* out) noexcept
{
    const char* p = in.data();
    const std::size_t n = in.size();
    char* o = out;
    std::size_t i = 0;
    // Every input byte gives at least one output byte, so 64 more input bytes mean room for a full store.
    for (; i + kBlock + 64 <= n; i += kBlock)
        o = EncodeBlock<Text>(_mm512_loadu_si512(p + i), kBlock, true, o);
    for (; i < n; i += kBlock) {
        const std::size_t count = n - i < kBlock ? n - i : kBlock;
        o = EncodeBlock<Text>(_mm512_maskz_loadu_epi8(LowBits(count), p + i), count, false, o);
    }
    return static_cast<std::size_t>(o - out);
}

VANTRELL_KERNEL std::size_t EncodeTo(std::string_view in, char* out) noexcept
{
    return EncodeAnyTo<false>(in, out);
}

VANTRELL_KERNEL std::size_t TextEncodeKernel(std::string_view in, char* out) noexcept
{
    return EncodeAnyTo<true>(in, out);
}

VANTRELL_KERNEL TDecodeResult DecodeTo(std::string_view in, char* out) noexcept
{
    const char* p = in.data();
    const std::size_t n = in.size();
    char* o = out;
    // Places at the head of this block that the digits of an escape in the previous block already consumed.
    __mmask64 consumed = 0;

    for (std::size_t i = 0; i < n; i += 64) {
        const std::size_t left = n - i;
        __m512i v0, v1, v2;
        __mmask64 live;
        if (left >= 66) {
            live = ~__mmask64{0};
            v0 = _mm512_loadu_si512(p + i);
            v1 = _mm512_loadu_si512(p + i + 1);
            v2 = _mm512_loadu_si512(p + i + 2);
        } else {
            // Places past the end read as NUL, exactly as the byte rules want.
            live = LowBits(left);
            v0 = _mm512_maskz_loadu_epi8(live, p + i);
            v1 = left > 1 ? _mm512_maskz_loadu_epi8(LowBits(left - 1), p + i + 1) : _mm512_setzero_si512();
            v2 = left > 2 ? _mm512_maskz_loadu_epi8(LowBits(left - 2), p + i + 2) : _mm512_setzero_si512();
        }
        const std::size_t span = left < 64 ? left : 64;
        const __mmask64 percent = _mm512_cmpeq_epi8_mask(v0, Splat('%')) & live;
        const __m512i spaced = _mm512_mask_mov_epi8(v0, _mm512_cmpeq_epi8_mask(v0, Splat('+')), Splat(' '));

        if ((percent | consumed) == 0) {
            if (static_cast<std::size_t>(o - out) + 64 <= n)
                _mm512_storeu_si512(o, spaced);
            else
                _mm512_mask_storeu_epi8(o, live, spaced);
            o += span;
            continue;
        }

        const __mmask64 secondOk = HexMask(v2) | _mm512_cmpeq_epi8_mask(v2, _mm512_setzero_si512());
        // Every '%' before this block began a good escape, so none of its digits is a '%': the first bad '%'
        // here is the first place the byte-at-a-time reading would fail.
        const __mmask64 bad = percent & ~(HexMask(v1) & secondOk);
        if (bad != 0)
            return {false, 0, i + static_cast<std::size_t>(__builtin_ctzll(bad))};

        const __m512i high = HexValue(v1);
        const __m512i pair = _mm512_or_si512(_mm512_slli_epi16(high, 4), HexValue(v2));
        const __m512i value = _mm512_mask_mov_epi8(pair, _mm512_cmpeq_epi8_mask(v2, _mm512_setzero_si512()), high);
        const __m512i bytes = _mm512_mask_mov_epi8(spaced, percent, value);

        const __mmask64 keep = ~(consumed | (percent << 1) | (percent << 2)) & live;
        const __m512i packed = _mm512_maskz_compress_epi8(keep, bytes);
        const std::size_t count = static_cast<std::size_t>(_mm_popcnt_u64(keep));
        if (static_cast<std::size_t>(o - out) + 64 <= n)
            _mm512_storeu_si512(o, packed);
        else
            _mm512_mask_storeu_epi8(o, LowBits(count), packed);
        o += count;
        consumed = ((percent >> 62) & 1) | ((percent >> 63) * 3);
    }
    return {true, static_cast<std::size_t>(o - out), 0};
}

#undef VANTRELL_KERNEL

} // namespace

extern const TPercentKernels Avx512PercentKernels;
const TPercentKernels Avx512PercentKernels{"avx512", EncodedSize, EncodeTo, DecodeTo, TextSize, HighBits, TextEncodeKernel};

} // namespace vantrell
