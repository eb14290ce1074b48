// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantrell {

// Bit j set exactly where p[j] is one of `Cs`, for the 64 bytes from p.
template <char... Cs>
std::uint64_t MatchMask64(const char* p)
{
#if defined(__SSE2__)
    // Every x86-64 processor has these; 16 bytes a step.
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i hits = (_mm_setzero_si128() | ... | _mm_cmpeq_epi8(v, _mm_set1_epi8(Cs)));
        mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hits))} << (16 * k);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (int j = 0; j < 64; ++j)
        mask |= std::uint64_t{((p[j] == Cs) || ...)} << j;
    return mask;
#endif
}

// Calls `visit(j)` for every j in [from, s.size()) where s[j] is one of `Cs`, in order.
template <char... Cs, class Visit>
void ForEachMatch(std::string_view s, std::size_t from, Visit visit)
{
    std::size_t i = from;
    for (; i + 64 <= s.size(); i += 64) {
        for (std::uint64_t m = MatchMask64<Cs...>(s.data() + i); m != 0; m &= m - 1)
            visit(i + static_cast<std::size_t>(std::countr_zero(m)));
    }
    for (; i < s.size(); ++i)
        if (((s[i] == Cs) || ...))
            visit(i);
}

// How many bytes of `s` are one of `Cs`: 16 bytes a step, summed without a branch or a bit count (which is a
// library call on processors the build may not assume), so counting lines costs little beside reading them.
template <char... Cs>
std::size_t CountMatches(std::string_view s)
{
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= s.size()) {
        // Each byte of `hits` counts its lane's matches; 255 steps at most before it could wrap.
        __m128i hits = zero;
        for (int step = 0; step < 255 && i + 16 <= s.size(); ++step, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
            hits = _mm_sub_epi8(hits, (zero | ... | _mm_cmpeq_epi8(v, _mm_set1_epi8(Cs))));
        }
        const __m128i sums = _mm_sad_epu8(hits, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; i < s.size(); ++i)
        count += ((s[i] == Cs) || ...) ? 1 : 0;
    return count;
}

} // namespace vantrell
