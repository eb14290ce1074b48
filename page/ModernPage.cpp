// SPDX-License-Identifier: MIT
#include "ModernPage.h"

#include <utility>

#include "CharClass.h"
#include "ClearHead.h"
#include "PageBlocks.h"
#include "PageBody.h"
#include "PageDecode.h"
#include "PageStream.h"
#include "PageSurvey.h"

namespace vantrell {
namespace {

using chars::IsSpace;
using chars::StartsWithNoCase;

// The last bytes that tell a modern page: its suffix and the line end an editor may leave after it.
constexpr std::size_t kTail = ModernSuffix.size() + kLineEnd.size();

std::string SafeLabel(std::string_view label)
{
    std::string out;
    for (const char c : label)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' ||
            c == '.' || c == ':')
            out.push_back(c);
    return out;
}

} // namespace

std::string XmlDeclarationEncoding(std::string_view text)
{
    if (!text.starts_with("<?xml") || text.size() < 6 || !IsSpace(text[5]))
        return {};
    // Up to the first '>', where a browser's HTML reading ends the declaration.
    const std::string_view declaration = text.substr(0, text.find('>'));
    std::size_t i = declaration.find("encoding");
    if (i == std::string_view::npos)
        return {};
    i += 8;
    while (i < declaration.size() && IsSpace(declaration[i]))
        ++i;
    if (i >= declaration.size() || declaration[i] != '=')
        return {};
    ++i;
    while (i < declaration.size() && IsSpace(declaration[i]))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const std::size_t end = declaration.find(declaration[i], i + 1);
    if (end == std::string_view::npos)
        return {};
    std::string label(declaration.substr(i + 1, end - i - 1));
    for (char& c : label)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return label;
}

std::string_view DoctypeHead(std::string_view text)
{
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--")) {
            const std::size_t end = text.find("-->", i + 4);
            if (end == std::string_view::npos)
                return {};
            i = end + 3;
        } else if (rest.starts_with("<?")) {
            const std::size_t end = text.find('>', i + 2);
            if (end == std::string_view::npos)
                return {};
            i = end + 1;
        } else if (StartsWithNoCase(rest, "<!DOCTYPE")) {
            const std::size_t end = text.find('>', i);
            return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
        } else {
            return {};
        }
    }
}

bool DoctypeHeadSettled(std::string_view text)
{
    constexpr std::string_view kComment = "<!--";
    constexpr std::string_view kInstruction = "<?";
    constexpr std::string_view kDoctype = "<!DOCTYPE";
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        const std::string_view rest = text.substr(i);
        if (rest.starts_with(kComment)) {
            const std::size_t end = text.find("-->", i + 4);
            if (end == std::string_view::npos)
                return false;
            i = end + 3;
            continue;
        }
        if (rest.starts_with(kInstruction)) {
            const std::size_t end = text.find('>', i + 2);
            if (end == std::string_view::npos)
                return false;
            i = end + 1;
            continue;
        }
        if (StartsWithNoCase(rest, kDoctype))
            return text.find('>', i) != std::string_view::npos;
        // A start too short to tell from a comment, an instruction or a DOCTYPE (an empty one included) may still
        // become one.
        const bool mayBeComment = (rest.size() < kComment.size() && kComment.starts_with(rest)) ||
                                  (rest.size() < kInstruction.size() && kInstruction.starts_with(rest));
        const bool mayBeDoctype = rest.size() < kDoctype.size() && StartsWithNoCase(rest, kDoctype.substr(0, rest.size()));
        return !mayBeComment && !mayBeDoctype;
    }
}

void MakeModernStream(TByteSource& file, TPageOut& out, const TMakeStreamOptions& options,
                      const TPageCharset& found, std::string_view head)
{
    const bool mark = head.starts_with(kByteOrderMark);
    const std::string_view text = mark ? head.substr(kByteOrderMark.size()) : head;
    // An XML declaration's encoding, where nothing else declares a set, is the set Chromium shows the original
    // in: the page declares it for every browser.
    TPageCharset charset = found;
    if (std::string xml = XmlDeclarationEncoding(text); charset.source == TCharsetSource::Guess && !xml.empty()) {
        const TDoubleByteSet set = DoubleByteSetOf(xml);
        charset = {std::move(xml), TCharsetSource::Declaration, set};
    }
    const std::string label = SafeLabel(charset.label);
    std::string& page = out.Bytes();
    if (mark) {
        page.append(kByteOrderMark);
        WatchBlock(options, kByteOrderMark, false);
    }
    page.append(DoctypeHead(text));
    // The set is declared again where the original declared it, and declared where the program chose it for a
    // page that declares none: a browser would otherwise guess from the script page, nearly all ASCII, and take
    // it for its locale's set. The body is then read in that set, as for a declared one.
    const bool chosen = charset.source == TCharsetSource::Guess && charset.set != TDoubleByteSet::None;
    const bool declare = !label.empty() && (charset.source == TCharsetSource::Declaration || chosen);
    if (declare) {
        page.append("<META charset=\"");
        page.append(label);
        page.append("\">");
    }
    if (options.clearHead)
        page.append(ClearHead(file));
    page.append(ModernPrefix);
    TBlockReader reader(file, options.blockSize, mark ? kByteOrderMark.size() : 0);
    TPageCharset bodyCharset = charset;
    if (declare)
        bodyCharset.source = TCharsetSource::Declaration;
    TPageBodyWriter body(bodyCharset);
    for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next()) {
        WatchBlock(options, block, false);
        body.Add(block, out.Bytes());
        out.Pass();
    }
    WatchBlock(options, {}, true);
    out.Bytes().append(ModernSuffix);
    out.Bytes().append(kLineEnd);
}

namespace {

// Where the modern page's body ends: right before its suffix, which only a line end of the page's own may
// follow. Nothing when the page does not end so.
std::optional<std::uint64_t> ModernBodyEnd(const TPageSurvey& survey)
{
    const std::size_t end = TrailingLineEnd(survey.tail);
    const std::string_view rest = std::string_view(survey.tail).substr(0, survey.tail.size() - end);
    if (!rest.ends_with(ModernSuffix))
        return std::nullopt;
    return survey.size - end - ModernSuffix.size();
}

} // namespace

bool IsModernPage(const TPageSurvey& survey)
{
    const std::optional<std::uint64_t> bodyEnd = ModernBodyEnd(survey);
    return bodyEnd && survey.beforeLast && survey.beforeLast->endsPrefix && survey.beforeLast->cleanAfter &&
           survey.last && survey.last->at == *bodyEnd;
}

// Whether the page's last bytes are known to rule out the modern layout, read without a pass over the page; false
// also when the source cannot tell its size.
bool EndsNotModern(TByteSource& page)
{
    const std::optional<std::uint64_t> size = page.Size();
    if (!size)
        return false;
    if (*size < ModernSuffix.size())
        return true;
    std::string tail(static_cast<std::size_t>(std::min<std::uint64_t>(*size, kTail)), '\0');
    if (page.ReadAt(*size - tail.size(), tail.data(), tail.size()) != tail.size())
        return false;
    return !std::string_view(tail).substr(0, tail.size() - TrailingLineEnd(tail)).ends_with(ModernSuffix);
}

void RestoreModernStream(TByteSource& page, const TPageSurvey& survey, TByteSink& file, std::size_t blockSize)
{
    TPageOut out(file, blockSize);
    if (survey.head.starts_with(kByteOrderMark))
        out.Bytes().append(kByteOrderMark);
    DecodeRange(page, survey.beforeLast->at + 1, *ModernBodyEnd(survey), {}, blockSize,
                [&out](std::string_view decoded) {
                    out.Bytes().append(decoded);
                    out.Pass();
                });
    out.Flush();
}

} // namespace vantrell
