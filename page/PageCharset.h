// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Utf8.h"

namespace vantrell {

// The double-byte sets whose second byte may fall below 0x80, where a character can be cut between a raw first
// byte and an escaped second one. Every other set (ASCII, UTF-8, GB2312's own range, EUC, single-byte sets) has
// none: its characters reach the page whole as they are.
enum class TDoubleByteSet { None, Gbk, Big5, ShiftJis };

enum class TCharsetSource { ByteOrderMark, Declaration, Guess };

// How a page that declares no set and is not UTF-8 got one: the detector's answer, the default set where the
// detector was not sure, or the set the user named (no detector asked). None for every other page.
enum class TSetGuess { None, Detected, Default, Named };

struct TPageCharset {
    std::string label; // as declared, lower case ("gb2312"), or what the bytes were taken for ("utf-8", "gbk")
    TCharsetSource source = TCharsetSource::Guess;
    TDoubleByteSet set = TDoubleByteSet::None;
    TSetGuess guess = TSetGuess::None;
};

// The program had to guess the page's set: it declares none, is not UTF-8, and the user named no set for it.
inline bool HadToGuess(const TPageCharset& charset)
{
    return charset.guess == TSetGuess::Detected || charset.guess == TSetGuess::Default;
}

// What a browser would go by, in its own order: a byte-order mark, else a declaration within the first 1,024
// bytes (<meta charset>, <meta http-equiv=Content-Type content="...charset=...">), else a guess: valid UTF-8 (ASCII
// included) is UTF-8, anything else is taken for `fallback`, the double-byte set of the system the program comes
// from unless the user says otherwise.
TPageCharset FindPageCharset(std::string_view file, TDoubleByteSet fallback = TDoubleByteSet::Gbk);

// The same decision from the file's first bytes (at least 1,024 of them, or the whole file), asking
// `wholeIsUtf8` about the whole file only where that decides, so a stream need not hold the file.
TPageCharset FindPageCharset(std::string_view head, const std::function<bool()>& wholeIsUtf8,
                             TDoubleByteSet fallback);

// Either of the above with a detector asked, where the file is neither declared nor UTF-8, before `fallback`
// is taken; `bytes` are what it weighs (the file's first bytes will do). Without a detector the fallback is the
// set the user named.
TPageCharset FindPageCharset(std::string_view head, const std::function<bool()>& wholeIsUtf8,
                             TDoubleByteSet fallback, const std::function<std::optional<TPageCharset>()>& detect);

// The set the system's detector (CharsetDetector.h) is sure `bytes` are in, among those the program declares
// for an undeclared page: GBK (GB2312 and GB18030 included), Big5, Shift_JIS, EUC-JP, EUC-KR and windows-1252.
// Nothing for any other set, or where too few bytes beyond ASCII leave any answer a coin toss.
std::optional<TPageCharset> DetectedCharset(std::string_view bytes);

// The set a charset label names (WHATWG labels, any case); None for every other label.
TDoubleByteSet DoubleByteSetOf(std::string_view label);

// The set a user names for pages that declare none and are not UTF-8: any label of a double-byte set, or "none"
// for a set whose characters never end below 0x80 (windows-1252, EUC-KR...). Nothing for any other word.
std::optional<TDoubleByteSet> FallbackSetNamed(std::string_view name);

// The names the companion offers for FallbackSetNamed, its default first.
inline constexpr const char* FallbackSetNames[] = {"gbk", "big5", "shift_jis", "none"};

// IsValidUtf8 over bytes given in pieces: a character cut by a piece's end is held until the next one.
class TUtf8Check {
public:
    void Add(std::string_view piece);
    bool Valid() const;  // of everything added so far, taken as the whole
    bool Failed() const { return !valid_; } // whatever comes next
private:
    bool valid_ = true;
    std::string held_;
};


// True for a byte that starts a double-byte character of `set`.
bool IsLeadByte(unsigned char b, TDoubleByteSet set) noexcept;

// True when the byte at `pos` (below 0x80) is the second byte of a double-byte character of `set` whose first byte
// stands right before it. Looks back only over the high bytes before `pos`.
bool IsSecondByteAt(std::string_view text, std::size_t pos, TDoubleByteSet set) noexcept;

} // namespace vantrell
