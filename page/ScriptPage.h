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
#include "PageLayout.h"

namespace vantrell {

// The classic layout, the script page readers have always known: one line, the prefix, the body of the file's
// text form (TextForm.h: cut at a NUL, every line end CR LF, the last line closed), the suffix, CR LF. Its restore
// cuts by position alone.
inline constexpr std::string_view PagePrefix = "<SCRIPT>var Words=\"";
inline constexpr std::string_view PageSuffix = "\";document.write(unescape(Words))</SCRIPT>";

// A file with bytes other than NUL after its first NUL (binary, UTF-16, UTF-32), which the classic layout would
// cut short. `file` is its first bytes, which tell a wide text.
std::string NotTextMessage(const std::string& name, std::string_view file);
// A wide text's: "File %s is UTF-16 text: ...", and as the window words it, "文件 %s 是 UTF-16 ..." with this tail.
inline constexpr std::string_view WideTextHead = "File ";
inline constexpr std::string_view WideTextKind = " is ";
inline constexpr std::string_view WideTextTail =
    " text: the classic layout would lose everything after its first NUL byte";
inline constexpr std::string_view WideTextWindowHead = "文件 ";
inline constexpr std::string_view WideTextWindowKind = " 是 ";
inline constexpr std::string_view WideTextWindowTail = " 编码的文本：经典页面会丢失第一个 NUL 字节之后的全部内容。";
inline constexpr TNamedMessage NotTextWording{
    "File ", " is not text: it holds NUL bytes, and the classic layout would lose everything after the first one",
    "文件 ", " 不是文本：其中含有 NUL 字节，经典页面会丢失第一个 NUL 字节之后的全部内容。"};

// Why the classic page of a file will not show like the original in a browser, or may not (the guess); empty
// when it will. Reads only what decides it. A set declared in the page is kept: the browser reads it in the
// page's text as it writes it.
inline constexpr std::string_view ByteOrderMarkLimit =
    "its byte-order mark is shown as a character at the top of the page";
inline constexpr std::string_view DoctypeLimit = "its DOCTYPE is lost, so a browser shows it in quirks mode";
// Not certain: a browser guesses both pages' set from their bytes, and may or may not guess alike.
inline constexpr std::string_view GuessedSetLimit =
    "it declares no character set and is not UTF-8, so a browser may guess another set for it than for the original";
// Told by the name alone (NamedAsXml): the classic page, which keeps the name, is read as XML, where its script may
// not write the document.
inline constexpr std::string_view XmlPageLimit =
    "its name makes a browser read it as XML, where the classic page's script cannot write the document";
std::vector<std::string> ClassicLayoutLimits(TByteSource& file, std::size_t blockSize);

// The same reasons as the window tells them, each with what to do there; an unknown reason is given back as it is.
inline constexpr std::string_view ByteOrderMarkLimitWindowText =
    "经典页面在页首显示一个原文件不显示的字符（原文件的字节顺序标记）；选中“新式页面”可保持原样";
inline constexpr std::string_view DoctypeLimitWindowText =
    "经典页面丢失了 DOCTYPE，浏览器会以怪异模式显示它，与原文件不同；选中“新式页面”可保持原样";
inline constexpr std::string_view GuessedSetLimitWindowText =
    "页面未声明字符集且不是 UTF-8，浏览器只能猜测字符集，对经典页面的猜测可能与原文件不同而显示乱码；"
    "请在页面中声明字符集（例如 <meta charset=\"gbk\">），或选中“新式页面”，它按“默认字符集”声明字符集";
inline constexpr std::string_view XmlPageLimitWindowText =
    "文件名（.xhtml、.xht）使浏览器按 XML 读取经典页面，页面的脚本无法写出文档，因此不会显示原文件的内容；"
    "选中“新式页面”可保持原样";
constexpr std::string_view WindowLimitText(std::string_view limit)
{
    if (limit == XmlPageLimit)
        return XmlPageLimitWindowText;
    if (limit == ByteOrderMarkLimit)
        return ByteOrderMarkLimitWindowText;
    if (limit == DoctypeLimit)
        return DoctypeLimitWindowText;
    if (limit == GuessedSetLimit)
        return GuessedSetLimitWindowText;
    return limit;
}

// The classic page's restore by position alone, with no look at the page's shape: the text form `textForm` of
// `size` bytes decoded, cut at a NUL, its line ends made CR LF, its first 19 and last 44 bytes cut off.
void RestoreByPosition(TByteSource& textForm, std::uint64_t size, TByteSink& file, std::size_t blockSize);

// The classic layout's steps of the page stream (PageStream.cpp), over the front-cached source.
class TPageOut;
struct TMakeStreamOptions;
struct TPageSurvey;

// Writes the classic page of `file`; `head` is its first bytes. Throws NotTextMessage for text after a NUL.
// Gives the page's ClassicLayoutLimits, and XmlPageLimit where its name says XML.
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
