// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ByteStream.h"
#include "PageCharset.h"

namespace vantrell {

// The classic layout, the script page readers have always known: one line, the prefix, the body of the file's
// text form (TextForm.h: cut at a NUL, every line end CR LF, the last line closed), the suffix, CR LF. Its restore
// cuts by position alone.
inline constexpr std::string_view PagePrefix = "<SCRIPT>var Words=\"";
inline constexpr std::string_view PageSuffix = "\";document.write(unescape(Words))</SCRIPT>";

// A file with bytes other than NUL after its first NUL (binary, UTF-16, UTF-32), which the classic layout would
// cut short. `file` is its first bytes, which tell a wide text.
std::string NotTextMessage(const std::string& name, std::string_view file);

// Why the classic page of a file will not show like the original in a browser, or may not (the guess); empty
// when it will. Reads only what decides it. A set declared in the page is kept: the browser reads it in the
// page's text as it writes it.
inline constexpr std::string_view ByteOrderMarkLimit =
    "its byte-order mark is shown as a character at the top of the page";
inline constexpr std::string_view DoctypeLimit = "its DOCTYPE is lost, so a browser shows it in quirks mode";
// Not certain: a browser guesses both pages' set from their bytes, and may or may not guess alike.
inline constexpr std::string_view GuessedSetLimit =
    "it declares no character set and is not UTF-8, so a browser may guess another set for it than for the original";
std::vector<std::string> ClassicLayoutLimits(TByteSource& file, std::size_t blockSize);

// The classic page's restore by position alone, with no look at the page's shape: the text form `textForm` of
// `size` bytes decoded, cut at a NUL, its line ends made CR LF, its first 19 and last 44 bytes cut off.
void RestoreByPosition(TByteSource& textForm, std::uint64_t size, TByteSink& file, std::size_t blockSize);

// The classic layout's steps of the page stream (PageStream.cpp), over the front-cached source.
class TPageOut;
struct TMakeStreamOptions;
struct TPageSurvey;

// Writes the classic page of `file`; `head` is its first bytes. Throws NotTextMessage for text after a NUL.
// Gives the page's ClassicLayoutLimits.
std::vector<std::string> MakeClassicStream(TByteSource& file, TPageOut& out, const std::string& name,
                                           const TMakeStreamOptions& options, const TPageCharset& charset,
                                           std::string_view head);

// The length of the classic page's line, or nothing when the surveyed page is not one: one line between the
// prefix and the suffix, its text cut at a NUL.
std::optional<std::uint64_t> ClassicLine(const TPageSurvey& survey);

// Restores the classic page of the surveyed page whose line is `line` bytes long.
void RestoreClassicLine(TByteSource& page, std::uint64_t line, TByteSink& file, std::size_t blockSize);

// Restores `page` when it is a classic page, surveying it on the way (its line is decoded while it is read);
// false, with what was written to `file` to be dropped, when it is none.
bool RestoreClassicStream(TByteSource& page, TByteSink& file, std::size_t blockSize);

} // namespace vantrell
