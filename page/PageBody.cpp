// SPDX-License-Identifier: MIT
#include "PageBody.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "PercentCodec.h"
#include "CharClass.h"
#include "RunSplit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantrell {
namespace {

using chars::IsLetterOrDigit;
using chars::IsLineEnd;

// A second byte (0x40 to 0x7E) that the codec would escape; a letter stays raw without any mending.
constexpr bool IsEscapedSecondByte(char c)
{
    return c >= 0x40 && c <= 0x7E && !IsLetterOrDigit(c);
}

// Turns every '+' of bytes[0, size) into a space; nonzero if a CR or LF is among them.
unsigned ToPlainSpaces(char* bytes, std::size_t size)
{
    unsigned lineEnds = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // 16 bytes a step, a '+' turned into a space by flipping the bits in which the two differ (the compiler's own
    // vectorising of the loop below took three times the instructions).
    const __m128i plus = _mm_set1_epi8('+');
    const __m128i flip = _mm_set1_epi8('+' ^ ' ');
    __m128i ends = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i spaced = _mm_xor_si128(v, _mm_and_si128(_mm_cmpeq_epi8(v, plus), flip));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), spaced);
        const __m128i cr = _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'));
        ends = _mm_or_si128(ends, _mm_or_si128(cr, _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
    }
    lineEnds = _mm_movemask_epi8(ends) != 0 ? 1 : 0;
#endif
    // Branch-free, so the compiler vectorises it where the steps above are not built.
    for (; i < size; ++i) {
        const char c = bytes[i];
        bytes[i] = c == '+' ? ' ' : c;
        lineEnds |= static_cast<unsigned>(IsLineEnd(c));
    }
    return lineEnds;
}

} // namespace

// Whether a byte right after `high` (bytes of a high run, the run's earlier bytes given by `due` as the state
// they leave) would be the second byte of a double-byte character: the characters are counted afresh after the
// last byte below 0x80, as IsSecondByteAt does.
static bool TrailDueAfter(bool due, std::string_view high, TDoubleByteSet set)
{
    std::size_t i = high.size();
    while (i > 0 && chars::IsNonAscii(high[i - 1]))
        --i;
    if (i > 0)
        due = false;
    for (; i < high.size(); ++i)
        due = due ? false : IsLeadByte(static_cast<unsigned char>(high[i]), set);
    return due;
}

TPageBodyWriter::TPageBodyWriter(const TPageCharset& charset)
    : set_(charset.set), rawBackslash_(charset.source != TCharsetSource::Guess)
{
}

void TPageBodyWriter::Add(std::string_view piece, std::string& out)
{
    if (piece.empty())
        return;
    const std::size_t bodyStart = out.size();
    // A mended body is never longer than the plain one, but for a letter escaped after a backslash that ended the
    // last piece.
    out.resize(bodyStart + TextEncodedSize(piece) + 2);
    char* o = out.data() + bodyStart;
    std::size_t written = 0; // bytes of the piece whose body is in `out`
    // The codec takes every stretch between mends in one call, however many runs it holds: its encoding of a run
    // is the encodings of the run's bytes, so the result is the same as with one call per run.
    const auto encodeUpTo = [&](std::size_t end) {
        o += TextEncodeTo(piece.substr(written, end - written), o);
        written = end;
    };
    const auto escape = [&](char c) {
        constexpr std::string_view kHex = chars::UpperHexDigits;
        const auto b = static_cast<unsigned char>(c);
        *o++ = '%';
        *o++ = kHex[b >> 4];
        *o++ = kHex[b & 15];
    };
    if (started_ && !endsHigh_ && escapeLetter_ && IsLetterOrDigit(piece.front())) {
        escape(piece.front());
        written = 1;
    }
    escapeLetter_ = false;
    if (set_ != TDoubleByteSet::None) {
        // Only a low run right after a high one can begin with a second byte: the starts of such runs are found
        // from words of high-byte bits.
        std::uint64_t bits[kRunWindow / 64];
        std::uint64_t before = started_ && endsHigh_ ? 1 : 0;
        for (std::size_t window = 0; window < piece.size(); window += kRunWindow) {
            const std::size_t size = std::min(kRunWindow, piece.size() - window);
            HighByteBits(piece.substr(window, size), bits);
            for (std::size_t k = 0; 64 * k < size; ++k) {
                std::uint64_t lowStarts = ~bits[k] & (bits[k] << 1 | before);
                before = bits[k] >> 63;
                if (size - 64 * k < 64)
                    lowStarts &= (std::uint64_t{1} << (size - 64 * k)) - 1;
                for (; lowStarts != 0; lowStarts &= lowStarts - 1) {
                    const std::size_t at = window + 64 * k + static_cast<std::size_t>(std::countr_zero(lowStarts));
                    const char c = piece[at];
                    if (at < written || !IsEscapedSecondByte(c) || (!rawBackslash_ && c == '\\') ||
                        !TrailDueAfter(trailDue_, piece.substr(0, at), set_))
                        continue;
                    encodeUpTo(at);
                    *o++ = c;
                    written = at + 1;
                    if (c == '\\') {
                        if (at + 1 < piece.size() && IsLetterOrDigit(piece[at + 1])) {
                            escape(piece[at + 1]);
                            written = at + 2;
                        } else if (at + 1 == piece.size()) {
                            escapeLetter_ = true;
                        }
                    }
                }
            }
        }
    }
    encodeUpTo(piece.size());
    // A sound encoding holds no CR or LF, so the second pass almost never runs.
    if (ToPlainSpaces(out.data() + bodyStart, static_cast<std::size_t>(o - (out.data() + bodyStart))) != 0)
        o = std::remove_if(out.data() + bodyStart, o, IsLineEnd);
    out.resize(static_cast<std::size_t>(o - out.data()));
    trailDue_ = set_ != TDoubleByteSet::None && TrailDueAfter(trailDue_, piece, set_);
    endsHigh_ = IsHigh(piece.back());
    started_ = true;
}

void AppendPageBody(std::string_view text, const TPageCharset& charset, std::string& out)
{
    TPageBodyWriter(charset).Add(text, out);
}

} // namespace vantrell
