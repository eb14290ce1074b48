// SPDX-License-Identifier: MIT
#include "ServerCode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "ByteScan.h"
#include "CharClass.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantrell {

namespace {

using chars::StartsWithNoCase;

// PHP reads its tag in any case; JSP tags are XML names and keep theirs.
struct TTag {
    std::string_view text;
    bool anyCase;
};
constexpr std::string_view kPhp = "<?php";
constexpr std::array<TTag, 4> kTags{{{kPhp, true}, {"<?=", false}, {"<%", false}, {"<jsp:", false}}};
// Bytes after a tag's '<' that decide it.
constexpr std::size_t kDecided = 5;

std::string_view TagAt(std::string_view rest)
{
    for (const TTag& tag : kTags) {
        if (tag.anyCase ? StartsWithNoCase(rest, tag.text) : rest.starts_with(tag.text))
            return tag.text;
    }
    return {};
}

// Every tag is '<' and then one of these: a cheap test that passes over all the other markup.
bool MayOpenTag(char lt, char next)
{
    return lt == '<' && (next == '?' || next == '%' || next == 'j');
}

// The first place in [from, to) where a tag may start; `to` is below text.size(), so the byte after is there.
std::size_t NextCandidate(std::string_view text, std::size_t from, std::size_t to)
{
    const char* p = text.data();
#if defined(__SSE2__)
    // 64 places a step, each '<' against the byte after it; a step with a hit is searched byte by byte below.
    const __m128i lt = _mm_set1_epi8('<');
    for (; from + 64 <= to; from += 64) {
        __m128i hits = _mm_setzero_si128();
        for (std::size_t k = 0; k < 64; k += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from + k));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from + k + 1));
            const __m128i follows = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(next, _mm_set1_epi8('?')),
                                                              _mm_cmpeq_epi8(next, _mm_set1_epi8('%'))),
                                                 _mm_cmpeq_epi8(next, _mm_set1_epi8('j')));
            hits = _mm_or_si128(hits, _mm_and_si128(_mm_cmpeq_epi8(here, lt), follows));
        }
        if (_mm_movemask_epi8(hits) != 0)
            break;
    }
#else
    // Whole chunks are tested without a branch, so the compiler can test many bytes at once.
    constexpr std::size_t kChunk = 32;
    for (; from + kChunk <= to; from += kChunk) {
        unsigned char hit = 0;
        for (std::size_t j = 0; j < kChunk; ++j) {
            const char lt = p[from + j];
            const char next = p[from + j + 1];
            hit |= static_cast<unsigned char>(lt == '<') &
                   static_cast<unsigned char>((next == '?') | (next == '%') | (next == 'j'));
        }
        if (hit != 0)
            break;
    }
#endif
    for (; from < to; ++from)
        if (MayOpenTag(p[from], p[from + 1]))
            return from;
    return std::string_view::npos;
}

// The first tag that starts in [from, to) of `text`.
std::string_view FindTagStarting(std::string_view text, std::size_t from, std::size_t to)
{
    // Every tag is at least two bytes long: none starts at the last byte.
    to = std::min(to, text.empty() ? 0 : text.size() - 1);
    for (std::size_t at = NextCandidate(text, from, to); at != std::string_view::npos;
         at = NextCandidate(text, at + 1, to)) {
        if (const std::string_view tag = TagAt(text.substr(at)); !tag.empty())
            return tag;
    }
    return {};
}

} // namespace

void TServerCodeScan::Scan(std::string_view text, std::size_t to)
{
    const bool counting = tag_.empty();
    // Every tag is at least two bytes long: none starts at the last byte.
    const std::size_t last = std::min(to, text.empty() ? 0 : text.size() - 1);
    for (std::size_t at = NextCandidate(text, 0, last); at != std::string_view::npos;
         at = NextCandidate(text, at + 1, last)) {
        const std::string_view tag = TagAt(text.substr(at));
        if (tag.empty())
            continue;
        if (tag_.empty()) {
            linesBefore_ += CountMatches<'\n'>(text.substr(0, at));
            tag_ = tag;
            line_ = linesBefore_ + 1;
        }
        if (tag == kPhp) {
            php_ = true;
            return;
        }
    }
    if (counting && tag_.empty())
        linesBefore_ += CountMatches<'\n'>(text.substr(0, to));
}

void TServerCodeScan::Add(std::string_view piece)
{
    if (php_ || piece.empty())
        return;
    // Tags that start among the held bytes are told with the next bytes beside them.
    const std::string joined = held_ + std::string(piece.substr(0, std::min(piece.size(), 2 * kDecided)));
    const std::size_t heldDecided = joined.size() >= kDecided ? std::min(held_.size(), joined.size() - kDecided + 1) : 0;
    Scan(joined, heldDecided);
    if (php_)
        return;
    if (heldDecided < held_.size()) {
        // A piece too short to decide even the held bytes: hold them all.
        held_ = joined.substr(heldDecided);
        return;
    }
    const std::size_t decided = piece.size() >= kDecided ? piece.size() - kDecided + 1 : 0;
    Scan(piece, decided);
    held_.assign(piece.substr(decided));
}

void TServerCodeScan::End()
{
    if (!php_)
        Scan(held_, held_.size());
    held_.clear();
}

bool IsServerPageName(std::string_view path)
{
    static constexpr std::array<std::string_view, 16> kEndings{
        ".php", ".php3", ".php4", ".php5", ".php7", ".phtml", ".asp", ".aspx",
        ".ascx", ".ashx", ".asmx", ".jsp", ".jspx", ".cfm", ".cfml", ".cshtml"};
    const std::size_t dot = path.find_last_of("./\\");
    if (dot == std::string_view::npos || path[dot] != '.')
        return false;
    const std::string_view ending = path.substr(dot);
    return std::any_of(kEndings.begin(), kEndings.end(), [ending](std::string_view known) {
        return chars::EqualsNoCase(ending, known);
    });
}

std::string_view FindServerCodeTag(std::string_view text)
{
    return FindTagStarting(text, 0, text.size());
}

std::string ServerCodeMessage(std::string_view path, std::string_view tag)
{
    std::string text = "Refusing to encrypt ";
    text += path;
    text += ": it holds server-side code (";
    text += tag;
    text += "), which its script page would show to every visitor; --force encrypts it anyway";
    return text;
}

} // namespace vantrell
