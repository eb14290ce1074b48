// SPDX-License-Identifier: MIT
// Uses AVX2, BMI2 and POPCNT; reached only through RunnablePercentKernels().
// Each function names that instruction set itself, rather than the whole file being built for it, so that no
// inline function of the standard library compiled here can stand in for the plain one elsewhere.
#include "PercentCodec_Kernels.h"

#include <immintrin.h>

#include <cstdint>

namespace vantrell {
namespace {

#define VANTRELL_KERNEL __attribute__((target("avx2,bmi2,popcnt")))

VANTRELL_KERNEL inline __m256i Splat(char c)
{
    return _mm256_set1_epi8(c);
}

// Signed compares suffice: every byte of 0x80 and above is negative and so outside each ASCII range.
VANTRELL_KERNEL inline __m256i InRange(__m256i x, char lo, char hi)
{
    return _mm256_and_si256(_mm256_cmpgt_epi8(x, Splat(static_cast<char>(lo - 1))),
                            _mm256_cmpgt_epi8(Splat(static_cast<char>(hi + 1)), x));
}

// Letters differ from their small forms in bit 5 only.
VANTRELL_KERNEL inline __m256i Lowered(__m256i x)
{
    return _mm256_or_si256(x, Splat(0x20));
}

VANTRELL_KERNEL inline std::uint32_t Bits(__m256i m)
{
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(m));
}

VANTRELL_KERNEL inline __m256i EscapeVec(__m256i x)
{
    const __m256i keeps = _mm256_or_si256(_mm256_or_si256(InRange(x, '0', '9'), InRange(Lowered(x), 'a', 'z')),
                                          _mm256_cmpeq_epi8(x, Splat(' ')));
    return _mm256_xor_si256(keeps, _mm256_set1_epi8(-1));
}

VANTRELL_KERNEL inline __m256i HexVec(__m256i x)
{
    return _mm256_or_si256(InRange(x, '0', '9'), InRange(Lowered(x), 'a', 'f'));
}

// The digit's value where x holds a hexadecimal digit; below 16 everywhere.
VANTRELL_KERNEL inline __m256i HexValue(__m256i x)
{
    const __m256i v = _mm256_blendv_epi8(_mm256_sub_epi8(Lowered(x), Splat('a' - 10)), _mm256_sub_epi8(x, Splat('0')),
                                         InRange(x, '0', '9'));
    return _mm256_and_si256(v, Splat(0x0F));
}

VANTRELL_KERNEL std::size_t EncodedSize(std::string_view in) noexcept
{
    const char* p = in.data();
    const std::size_t n = in.size();
    std::size_t escaped = 0;
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32)
        escaped += static_cast<std::size_t>(
            _mm_popcnt_u32(Bits(EscapeVec(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i))))));
    return n + 2 * escaped + ScalarPercentKernels.encodedSize(std::string_view(p + i, n - i)) - (n - i);
}

// Bytes from 127 up, which the transcoder leaves raw.
VANTRELL_KERNEL inline __m256i HighVec(__m256i x)
{
    return _mm256_cmpeq_epi8(_mm256_max_epu8(x, Splat(0x7F)), x);
}

VANTRELL_KERNEL std::size_t TextSize(std::string_view in) noexcept
{
    const char* p = in.data();
    const std::size_t n = in.size();
    std::size_t escaped = 0;
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        escaped += static_cast<std::size_t>(_mm_popcnt_u32(Bits(_mm256_andnot_si256(HighVec(x), EscapeVec(x)))));
    }
    return n + 2 * escaped + ScalarPercentKernels.textEncodedSize(std::string_view(p + i, n - i)) - (n - i);
}

VANTRELL_KERNEL void HighBits(std::string_view in, std::uint64_t* bits) noexcept
{
    const char* p = in.data();
    const std::size_t n = in.size();
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const std::uint64_t lo = Bits(HighVec(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i))));
        const std::uint64_t hi = Bits(HighVec(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32))));
        *bits++ = lo | hi << 32;
    }
    if (i < n)
        ScalarPercentKernels.highByteBits(std::string_view(p + i, n - i), bits);
}

// A group of four input bytes, laid out as their four first bytes, four high digits and four low digits, is
// shuffled into its 4 to 12 output bytes; the table is indexed by which of the four are escaped.
struct TGroupTable {
    alignas(16) std::uint8_t shuffle[16][16];
    std::uint8_t length[16];
};

constexpr TGroupTable kGroups = [] {
    TGroupTable t{};
    for (int m = 0; m < 16; ++m) {
        int k = 0;
        for (int g = 0; g < 4; ++g) {
            t.shuffle[m][k++] = static_cast<std::uint8_t>(g);
            if (m & (1 << g)) {
                t.shuffle[m][k++] = static_cast<std::uint8_t>(4 + g);
                t.shuffle[m][k++] = static_cast<std::uint8_t>(8 + g);
            }
        }
        t.length[m] = static_cast<std::uint8_t>(k);
        for (; k < 16; ++k)
            t.shuffle[m][k] = 0x80;
    }
    return t;
}();

VANTRELL_KERNEL inline __m256i GroupShuffle(std::uint32_t lowLane, std::uint32_t highLane)
{
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kGroups.shuffle[lowLane]))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(kGroups.shuffle[highLane])), 1);
}

template <bool Text>
VANTRELL_KERNEL std::size_t EncodeAnyTo(std::string_view in, char* out) noexcept
{
    const char* p = in.data();
    const std::size_t n = in.size();
    const __m256i hexDigits = _mm256_broadcastsi128_si256(_mm_setr_epi8(
        '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'));

    char* o = out;
    std::size_t i = 0;
    // Each group stores 16 bytes; the 16 input bytes held back guarantee the output has room for the last one.
    for (; i + 48 <= n; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i escape = Text ? _mm256_andnot_si256(HighVec(x), EscapeVec(x)) : EscapeVec(x);
        const __m256i spaced = _mm256_blendv_epi8(x, Splat('+'), _mm256_cmpeq_epi8(x, Splat(' ')));
        const __m256i first = _mm256_blendv_epi8(spaced, Splat('%'), escape);
        const __m256i high = _mm256_shuffle_epi8(hexDigits, _mm256_and_si256(_mm256_srli_epi16(x, 4), Splat(0x0F)));
        const __m256i low = _mm256_shuffle_epi8(hexDigits, _mm256_and_si256(x, Splat(0x0F)));

        // Per 128-bit lane: group g = [first g | high g | low g | ...] as 32-bit pieces.
        const __m256i fh01 = _mm256_unpacklo_epi32(first, high);
        const __m256i fh23 = _mm256_unpackhi_epi32(first, high);
        const __m256i groups[4] = {
            _mm256_unpacklo_epi64(fh01, low),
            _mm256_unpackhi_epi64(fh01, _mm256_slli_si256(low, 4)),
            _mm256_unpacklo_epi64(fh23, _mm256_srli_si256(low, 8)),
            _mm256_unpackhi_epi64(fh23, _mm256_srli_si256(low, 4)),
        };
        const std::uint32_t mask = Bits(escape);
        __m256i packed[4];
        for (int g = 0; g < 4; ++g)
            packed[g] = _mm256_shuffle_epi8(groups[g], GroupShuffle((mask >> (4 * g)) & 15, (mask >> (16 + 4 * g)) & 15));
        for (int g = 0; g < 4; ++g) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(packed[g]));
            o += kGroups.length[(mask >> (4 * g)) & 15];
        }
        for (int g = 0; g < 4; ++g) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_extracti128_si256(packed[g], 1));
            o += kGroups.length[(mask >> (16 + 4 * g)) & 15];
        }
    }
    o += (Text ? ScalarPercentKernels.textEncodeTo : ScalarPercentKernels.encodeTo)(std::string_view(p + i, n - i), o);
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

// For each 8-bit keep mask: the positions of its set bits, packed to the front, as a pshufb pattern.
struct TCompressTable {
    std::uint64_t low[256];   // for the low 8 bytes of a 16-byte lane
    std::uint64_t high[256];  // the same pattern for its high 8 bytes
};

constexpr TCompressTable kCompress = [] {
    TCompressTable t{};
    for (int m = 0; m < 256; ++m) {
        std::uint64_t lo = 0, hi = 0;
        int k = 0;
        for (int b = 0; b < 8; ++b) {
            if (m & (1 << b)) {
                lo |= std::uint64_t(b) << (8 * k);
                hi |= std::uint64_t(b + 8) << (8 * k);
                ++k;
            }
        }
        for (; k < 8; ++k) {
            lo |= std::uint64_t{0x80} << (8 * k);
            hi |= std::uint64_t{0x80} << (8 * k);
        }
        t.low[m] = lo;
        t.high[m] = hi;
    }
    return t;
}();

// Writes the bytes of `lane` whose bit is set in `keep` (16 bits), in order; stores 8 bytes at a time.
VANTRELL_KERNEL inline char* CompressLane(__m128i lane, std::uint32_t keep, char* o)
{
    const std::uint32_t k0 = keep & 0xFF;
    const std::uint32_t k1 = keep >> 8;
    const __m128i pattern = _mm_set_epi64x(static_cast<long long>(kCompress.high[k1]),
                                           static_cast<long long>(kCompress.low[k0]));
    const __m128i packed = _mm_shuffle_epi8(lane, pattern);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o), packed);
    o += _mm_popcnt_u32(k0);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_unpackhi_epi64(packed, packed));
    return o + _mm_popcnt_u32(k1);
}

VANTRELL_KERNEL TDecodeResult DecodeTo(std::string_view in, char* out) noexcept
{
    const char* p = in.data();
    const std::size_t n = in.size();
    char* o = out;
    // Places at the head of this block that the digits of an escape in the previous block already consumed.
    std::uint32_t consumed = 0;
    std::size_t i = 0;
    // Stores never pass the input position, and decoding never grows the text, so they stay inside out[0, n).
    for (; i + 34 <= n; i += 32) {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
        const __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 2));
        const __m256i percentVec = _mm256_cmpeq_epi8(v0, Splat('%'));
        const std::uint32_t percent = Bits(percentVec);
        const __m256i spaced = _mm256_blendv_epi8(v0, Splat(' '), _mm256_cmpeq_epi8(v0, Splat('+')));

        if ((percent | consumed) == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), spaced);
            o += 32;
            continue;
        }

        const __m256i secondNul = _mm256_cmpeq_epi8(v2, _mm256_setzero_si256());
        const std::uint32_t good = Bits(_mm256_and_si256(HexVec(v1), _mm256_or_si256(HexVec(v2), secondNul)));
        // Every '%' before this block began a good escape, so none of its digits is a '%': the first bad '%'
        // here is the first place the byte-at-a-time reading would fail.
        const std::uint32_t bad = percent & ~good;
        if (bad != 0)
            return {false, 0, i + static_cast<std::size_t>(__builtin_ctz(bad))};

        const __m256i high = HexValue(v1);
        const __m256i pair = _mm256_or_si256(_mm256_slli_epi16(high, 4), HexValue(v2));
        const __m256i value = _mm256_blendv_epi8(pair, high, secondNul);
        const __m256i bytes = _mm256_blendv_epi8(spaced, value, percentVec);

        const std::uint32_t keep = ~(consumed | (percent << 1) | (percent << 2));
        o = CompressLane(_mm256_castsi256_si128(bytes), keep & 0xFFFF, o);
        o = CompressLane(_mm256_extracti128_si256(bytes, 1), keep >> 16, o);
        consumed = ((percent >> 30) & 1) | ((percent >> 31) * 3);
    }

    // The rest, from the first place the escapes above did not consume, goes byte by byte.
    const std::size_t resume = i + static_cast<std::size_t>(_mm_popcnt_u32(consumed));
    if (resume >= n)
        return {true, static_cast<std::size_t>(o - out), 0};
    const TDecodeResult rest = ScalarPercentKernels.decodeTo(std::string_view(p + resume, n - resume), o);
    if (!rest.ok)
        return {false, 0, resume + rest.failAt};
    return {true, static_cast<std::size_t>(o - out) + rest.written, 0};
}

#undef VANTRELL_KERNEL

} // namespace

extern const TPercentKernels Avx2PercentKernels;
const TPercentKernels Avx2PercentKernels{"avx2", EncodedSize, EncodeTo, DecodeTo, TextSize, HighBits, TextEncodeKernel};

} // namespace vantrell
