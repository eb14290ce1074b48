// SPDX-License-Identifier: MIT
#include "ScriptPage.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

#include "CharClass.h"
#include "Exception.h"
#include "ModernPage.h"
#include "PageBlocks.h"
#include "PageBody.h"
#include "PageDecode.h"
#include "PageHead.h"
#include "PageStream.h"
#include "PageSurvey.h"
#include "TextForm.h"

namespace vantrell {
namespace {

constexpr std::size_t kPrefixCut = PagePrefix.size();
constexpr std::size_t kSuffixCut = PageSuffix.size() + kLineEnd.size();

std::string_view WideTextName(std::string_view file)
{
    // UTF-32 is tested first, since FF FE 00 00 also begins with the UTF-16 mark FF FE. The length
    // 4 is given because a plain literal would end at its first NUL.
    if (file.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || file.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
        return "UTF-32";
    if (file.starts_with("\xFF\xFE") || file.starts_with("\xFE\xFF"))
        return "UTF-16";
    return {};
}

// The public identifiers, by their start, that put a page in quirks mode whatever follows them (the HTML
// standard's list, folded where entries share a start).
constexpr std::string_view kQuirksPublicStarts[] = {
    "+//silmaril//dtd html pro v0r11 19970101//", "-//as//dtd html 3.0 aswedit + extensions//",
    "-//advasoft ltd//dtd html 3.0 aswedit + extensions//", "-//ietf//dtd html",
    "-//metrius//dtd metrius presentational//", "-//microsoft//dtd internet explorer ",
    "-//netscape comm. corp.//dtd ", "-//o'reilly and associates//dtd html ", "-//softquad",
    "-//spyglass//dtd html 2.0 extended//", "-//sq//dtd html 2.0 hotmetal + extensions//",
    "-//sun microsystems corp.//dtd hotjava ", "-//w3c//dtd html 3", "-//w3c//dtd html 4.0 frameset//",
    "-//w3c//dtd html 4.0 transitional//", "-//w3c//dtd html experimental ", "-//w3c//dtd w3 html//",
    "-//w3o//dtd w3 html 3.0//", "-//webtechs//dtd mozilla html",
};

// A DOCTYPE that leaves its page in quirks mode: its loss then changes nothing a browser shows.
bool LeavesQuirksMode(std::string_view doctype)
{
    constexpr std::string_view kOpen = "<!doctype";
    if (doctype.size() < kOpen.size() || chars::ToLower(doctype.substr(0, kOpen.size())) != kOpen)
        return false;
    std::string_view rest = doctype.substr(kOpen.size());
    const auto skipSpace = [&rest] {
        while (!rest.empty() && chars::IsSpace(rest.front()))
            rest.remove_prefix(1);
    };
    const auto word = [&rest] {
        std::size_t n = 0;
        while (n < rest.size() && !chars::IsSpace(rest[n]) && rest[n] != '>')
            ++n;
        const std::string found = chars::ToLower(rest.substr(0, n));
        rest.remove_prefix(n);
        return found;
    };
    const auto quoted = [&rest]() -> std::optional<std::string> {
        if (rest.empty() || (rest.front() != '"' && rest.front() != '\''))
            return std::nullopt;
        const std::size_t end = rest.find(rest.front(), 1);
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string found = chars::ToLower(rest.substr(1, end - 1));
        rest.remove_prefix(end + 1);
        return found;
    };
    skipSpace();
    if (word() != "html")
        return true;
    skipSpace();
    const std::string keyword = word();
    std::optional<std::string> publicId;
    std::optional<std::string> systemId;
    skipSpace();
    if (keyword == "public") {
        publicId = quoted();
        if (!publicId)
            return true;
        skipSpace();
        systemId = quoted();
    } else if (keyword == "system") {
        systemId = quoted();
    }
    if (systemId == "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd")
        return true;
    if (!publicId)
        return false;
    if (*publicId == "-//w3o//dtd w3 html strict 3.0//en//" || *publicId == "-/w3c/dtd html 4.0 transitional/en" ||
        *publicId == "html")
        return true;
    for (const std::string_view start : kQuirksPublicStarts)
        if (publicId->starts_with(start))
            return true;
    return !systemId && (publicId->starts_with("-//w3c//dtd html 4.01 frameset//") ||
                         publicId->starts_with("-//w3c//dtd html 4.01 transitional//"));
}

std::vector<std::string> LimitsOf(std::string_view head, const TPageCharset& charset)
{
    std::vector<std::string> limits;
    std::string_view text = head;
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
        limits.emplace_back(ByteOrderMarkLimit);
    }
    if (const std::string_view doctype = DoctypeHead(text); !doctype.empty()) {
        // Past what comes before it (comments, an XML declaration); its name may hold a '<' of its own.
        if (!LeavesQuirksMode(doctype.substr(std::min(chars::ToLower(doctype).rfind("<!doctype"), doctype.size()))))
            limits.emplace_back(DoctypeLimit);
    }
    if (charset.source == TCharsetSource::Guess && charset.label != "utf-8")
        limits.emplace_back(GuessedSetLimit);
    return limits;
}

// RestorePage's cuts by position over its text form given in pieces: the first 19 bytes and, when at least 44
// remain, the last 44 go, and a line end cut in two at either edge is made whole again.
class TRestoreCuts {
public:
    void Add(std::string_view piece, std::string& out)
    {
        // The prefix may be spread over several pieces: pieces of 10 and 30 bytes lose 10 and then
        // 9.
        const std::size_t skip = std::min(skip_, piece.size());
        piece.remove_prefix(skip);
        skip_ -= skip;
        if (held_.size() + piece.size() <= kSuffixCut) {
            held_.append(piece);
            return;
        }
        // Only bytes with at least 44 more behind them may go out. With 30 held and a piece of
        // 100, 86 pass: the 30 held, then 56 of the piece, and its last 44 are held. Held bytes
        // are older, so they go first.
        std::size_t pass = held_.size() + piece.size() - kSuffixCut;
        const std::size_t fromHeld = std::min(pass, held_.size());
        Emit(std::string_view(held_).substr(0, fromHeld), out);
        held_.erase(0, fromHeld);
        pass -= fromHeld;
        Emit(piece.substr(0, pass), out);
        held_.append(piece.substr(pass));
    }
    void End(std::string& out)
    {
        // Once Add has passed anything on, exactly 44 bytes stay held. Fewer means that the text
        // after the prefix was shorter than the suffix cut, so all of it is kept.
        if (held_.size() < kSuffixCut)
            Emit(held_, out);
        // An empty result stays empty and gets no line end.
        if (!any_)
            return;
        // A last CR lost its LF to the suffix cut, so the LF alone is put back; any other open
        // line gets a whole CR LF.
        if (last_ == '\r')
            out.push_back('\n');
        else if (last_ != '\n')
            out.append(kLineEnd);
    }

private:
    void Emit(std::string_view bytes, std::string& out)
    {
        if (bytes.empty())
            return;
        // In the text form an LF follows a CR, so an LF in front means the prefix cut took its CR.
        if (!any_ && bytes.front() == '\n') {
            out.push_back('\r');
        }
        out.append(bytes);
        any_ = true;
        last_ = bytes.back();
    }

    std::size_t skip_ = kPrefixCut;
    std::string held_;
    bool any_ = false;
    char last_ = 0;
};

// The classic restore of the bytes [0, to) of `page` followed by `extra`: decoded, then the line rules and the
// cuts by position.
void RestoreRange(TByteSource& page, std::uint64_t to, std::string_view extra, TByteSink& file, std::size_t blockSize)
{
    TPageOut out(file, blockSize);
    WithGuess(out, [&](bool guess) {
        TTextFormWriter form;
        TRestoreCuts cuts;
        DecodeRange(
            page, 0, to, extra, blockSize,
            [&](std::string_view decoded) {
                cuts.Add(form.Add(decoded), out.Bytes());
                out.Pass();
            },
            guess);
        cuts.Add(form.End(), out.Bytes());
        cuts.End(out.Bytes());
    });
    out.Flush();
}

} // namespace

std::string NotTextMessage(const std::string& name, std::string_view file)
{
    const std::string_view wide = WideTextName(file);
    if (!wide.empty())
        return std::string(WideTextHead) + name + std::string(WideTextKind) + std::string(wide) +
               std::string(WideTextTail);
    return NotTextWording.Text(name);
}

std::vector<std::string> ClassicLayoutLimits(TByteSource& file, std::size_t blockSize)
{
    const std::string head = ReadPageHead(file);
    return LimitsOf(head, CharsetOf(file, head, TDoubleByteSet::None, blockSize));
}

std::vector<std::string> MakeClassicStream(TByteSource& file, TPageOut& out, const std::string& name,
                                           const TMakeStreamOptions& options, const TPageCharset& charset,
                                           std::string_view head)
{
    TBlockReader reader(file, options.blockSize);
    TTextFormWriter form;
    TPageBodyWriter body(charset);
    out.Bytes().append(PagePrefix);
    for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next()) {
        WatchBlock(options, block, false);
        if (form.TextAfterNul() && !options.watch)
            break;
        body.Add(form.Add(block), out.Bytes());
        out.Pass();
    }
    WatchBlock(options, {}, true);
    if (form.TextAfterNul())
        throw Exception(NotTextMessage(name, head));
    body.Add(form.End(), out.Bytes());
    out.Bytes().append(PageSuffix);
    out.Bytes().append(kLineEnd);
    std::vector<std::string> limits = LimitsOf(head, charset);
    if (NamedAsXml(name))
        limits.emplace_back(XmlPageLimit);
    return limits;
}

std::optional<std::uint64_t> ClassicLine(const TPageSurvey& survey)
{
    const std::uint64_t textEnd = survey.nul ? *survey.nul : survey.size;
    const std::uint64_t line = survey.lineEnd ? *survey.lineEnd : textEnd;
    // The text must end right after its first line end: with a CR LF at 100 it ends at 102, and
    // one byte more would be a second line.
    if (survey.lineEnd && textEnd != *survey.lineEnd + (survey.lfAfterCr ? 2 : 1))
        return std::nullopt;
    const bool suffix = survey.suffixAtStop ? *survey.suffixAtStop : survey.tail.ends_with(PageSuffix);
    // The length test keeps prefix and suffix apart: a 60-byte line could match both by sharing
    // one quote, while 61 bytes hold each whole.
    if (line < PagePrefix.size() + PageSuffix.size() || !survey.head.starts_with(PagePrefix) || !suffix)
        return std::nullopt;
    return line;
}

void RestoreClassicLine(TByteSource& page, std::uint64_t line, TByteSink& file, std::size_t blockSize)
{
    // `line` leaves out the line end, but the 44-byte cut counts it, so a CR LF is supplied
    // whatever the page had.
    RestoreRange(page, line, kLineEnd, file, blockSize);
}

bool RestoreClassicStream(TByteSource& page, TByteSink& file, std::size_t blockSize)
{
    TPageSurvey survey;
    TSurveyingSource line(page, survey, blockSize, true);
    RestoreRange(line, std::numeric_limits<std::uint64_t>::max(), kLineEnd, file, blockSize);
    line.Finish();
    return ClassicLine(survey).has_value();
}

void RestoreByPosition(TByteSource& textForm, std::uint64_t size, TByteSink& file, std::size_t blockSize)
{
    RestoreRange(textForm, size, {}, file, blockSize);
}

} // namespace vantrell
