// SPDX-License-Identifier: MIT
#include "TextForm.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "ByteScan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantrell {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Every LF of `text` (not empty) follows a CR and every CR but a last one comes before an LF.
bool IsCrLfOnly(std::string_view text)
{
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    if (t[0] == '\n')
        return false;
    std::size_t i = 1;
#if defined(__SSE2__)
    // Each byte against the one before it, 16 a step; a text that fails is told within a few KiB.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (i + 16 <= n) {
        __m128i mismatch = _mm_setzero_si128();
        for (const std::size_t stop = std::min(n - 15, i + 4096); i < stop; i += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i - 1));
            mismatch = _mm_or_si128(mismatch, _mm_xor_si128(_mm_cmpeq_epi8(here, lf), _mm_cmpeq_epi8(before, cr)));
        }
        if (_mm_movemask_epi8(mismatch) != 0)
            return false;
    }
#endif
    unsigned mismatch = 0;
    for (; i < n; ++i)
        mismatch |= static_cast<unsigned>(t[i] == '\n') ^ static_cast<unsigned>(t[i - 1] == '\r');
    return mismatch == 0;
}

} // namespace

bool IsTextForm(std::string_view counted)
{
    // Every LF follows a CR and every CR comes before an LF, and the last byte is an LF.
    return counted.empty() || (IsCrLfOnly(counted) && counted.back() == '\n');
}

std::size_t TextFormSize(std::string_view counted)
{
    std::size_t size = 0;
    std::size_t i = 0;
    const std::size_t n = counted.size();
    while (i < n) {
        const char c = counted[i];
        if (c == '\r') {
            i += (i + 1 < n && counted[i + 1] == '\n') ? 2 : 1;
            size += 2;
        } else if (c == '\n') {
            ++i;
            size += 2;
        } else {
            ++i;
            ++size;
        }
    }
    if (n != 0 && counted[n - 1] != '\r' && counted[n - 1] != '\n')
        size += 2;
    return size;
}

std::string_view TTextFormWriter::Add(std::string_view piece)
{
    if (cut_) {
        textAfterNul_ = textAfterNul_ || piece.find_first_not_of('\0') != std::string_view::npos;
        return {};
    }
    if (const void* nul = std::memchr(piece.data(), 0, piece.size())) {
        const auto at = static_cast<std::size_t>(static_cast<const char*>(nul) - piece.data());
        cut_ = true;
        textAfterNul_ = piece.find_first_not_of('\0', at) != std::string_view::npos;
        piece = piece.substr(0, at);
    }
    if (piece.empty())
        return {};
    // Most pages already are their text form, every line ended by CR LF: such a piece is handed on as it is,
    // after the LF of a CR that ended the last piece. A CR at its end waits for the next piece's first byte.
    if (const std::string_view rest = last_ == '\r' && piece.front() == '\n' ? piece.substr(1) : piece;
        rest.empty() || (rest.back() != '\r' && IsCrLfOnly(rest))) {
        last_ = piece.back();
        any_ = true;
        return rest;
    }
    // Room for the worst case, every byte a line end that becomes two; made once, not cleared for each piece.
    if (room_.size() < 2 * piece.size())
        room_.resize(2 * piece.size());
    char* o = room_.data();
    const char* p = piece.data();
    bool afterCr = last_ == '\r'; // an LF first in this piece belongs to a CR that ended the last one
    std::size_t afterCrAt = 0; // where an LF belongs to the CR before it
    // Writes the line end for the CR or LF at `at`, unless it is the LF of a CR LF already written.
    const auto lineEnd = [&](std::size_t at) {
        if (p[at] == '\n' && afterCr && afterCrAt == at)
            return;
        *o++ = '\r';
        *o++ = '\n';
        afterCr = p[at] == '\r';
        afterCrAt = at + 1;
    };
    // 64 bytes at a time, each copy of a fixed size the compiler inlines: a chunk is copied whole, and after
    // each line end in it the rest again, one byte further on. The copies read and write up to 64 bytes past
    // what they keep, which the chunk after this one and the room made hold.
    std::size_t i = 0;
    for (; i + 128 <= piece.size(); i += 64) {
        std::uint64_t mask = MatchMask64<'\r', '\n'>(p + i);
        std::memcpy(o, p + i, 64);
        std::size_t kept = 0; // bytes of the chunk passed on
        for (; mask != 0; mask &= mask - 1) {
            const auto k = static_cast<std::size_t>(std::countr_zero(mask));
            o += k - kept;
            lineEnd(i + k);
            kept = k + 1;
            std::memcpy(o, p + i + kept, 64);
        }
        o += 64 - kept;
    }
    std::size_t copied = i;
    ForEachMatch<'\r', '\n'>(piece, i, [&](std::size_t at) {
        std::memcpy(o, p + copied, at - copied);
        o += at - copied;
        copied = at + 1;
        lineEnd(at);
    });
    std::memcpy(o, piece.data() + copied, piece.size() - copied);
    o += piece.size() - copied;
    last_ = piece.back();
    any_ = true;
    return {room_.data(), static_cast<std::size_t>(o - room_.data())};
}

std::string_view TTextFormWriter::End() const
{
    if (any_ && last_ != '\r' && last_ != '\n')
        return kLineEnd;
    return {};
}

} // namespace vantrell
