/*
 * Turns the bytes of a file into a script page and back, in a classic or a modern layout, and
 * tells which layout a page has. The calls that take a path read the file and hand its bytes to
 * the ones that take bytes, with the path as the name for error messages. Encoding uses the layout
 * the caller asks for, while decoding tries the modern one and then the classic one.
 */
#include "PageFile.h"

#include "Exception.h"
#include "FileIO.h"
#include "LineList.h"
#include "ModernPage.h"
#include "ScriptPage.h"

namespace vantrell {
namespace {

// Only NULs after the first one: padding, which the classic layout drops without losing text.
bool HasTextAfterNul(std::string_view file)
{
    const std::size_t nul = file.find('\0');
    return nul != std::string_view::npos && file.find_first_not_of('\0', nul) != std::string_view::npos;
}

std::string_view WideTextName(std::string_view file)
{
    // UTF-32 goes first because its little-endian mark FF FE 00 00 begins with the UTF-16 mark FF
    // FE. The explicit length 4 keeps the NULs, at which a plain literal would end.
    if (file.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || file.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
        return "UTF-32";
    if (file.starts_with("\xFF\xFE") || file.starts_with("\xFE\xFF"))
        return "UTF-16";
    return {};
}

bool IsClassicPage(const TLineList& lines)
{
    if (lines.Count() != 1)
        return false;
    // The length test keeps the prefix (19 bytes) and the suffix (42) from sharing a byte: a
    // 60-byte line whose one quote both ends the prefix and starts the suffix would otherwise
    // pass.
    const std::string_view line = lines.Line(0);
    return line.size() >= PagePrefix.size() + PageSuffix.size() && line.starts_with(PagePrefix) &&
           line.ends_with(PageSuffix);
}

} // namespace

std::string NotScriptPageMessage(const std::string& name)
{
    return "File " + name + " is not a script page";
}

std::string NotTextMessage(const std::string& name, std::string_view file)
{
    const std::string_view wide = WideTextName(file);
    if (!wide.empty())
        return "File " + name + " is " + std::string(wide) +
               " text: the classic layout would lose everything after its first NUL byte";
    return "File " + name + " is not text: it holds NUL bytes, and the classic layout would lose everything after "
                            "the first one";
}

std::string MakePageFile(const std::string& path, TPageLayout layout, TDoubleByteSet fallback)
{
    return MakePageBytes(fileio::ReadWholeFile(path), layout, path, fallback);
}

std::string RestorePageFile(const std::string& path)
{
    return RestorePageBytes(fileio::ReadWholeFile(path), path);
}

std::string MakePageBytes(std::string file, TPageLayout layout, const std::string& name, TDoubleByteSet fallback)
{
    const TPageCharset charset = FindPageCharset(file, fallback);
    if (layout == TPageLayout::Modern)
        return MakeModernPage(file, charset);
    // NULs at the end pass, as in "ab\0\0"; "ab\0c" throws, since the split would stop at the NUL
    // and drop the c.
    if (HasTextAfterNul(file))
        throw Exception(NotTextMessage(name, file));
    return MakeScriptPageFrom(SplitLines(std::move(file)), charset).TakeTextForm();
}

std::string RestorePageBytes(std::string page, const std::string& name)
{
    // The modern check rejects a classic page at its last bytes, so it goes first.
    if (std::optional<std::string> file = RestoreModernPage(page))
        return std::move(*file);
    TLineList lines = SplitLines(std::move(page));
    // RestorePageFrom takes 19 bytes off the front and 44 off the end without looking at them, so
    // any other file must be turned away here.
    if (!IsClassicPage(lines))
        throw Exception(NotScriptPageMessage(name));
    return RestorePageFrom(std::move(lines)).TakeTextForm();
}

std::optional<TPageLayout> FindPageLayout(std::string_view page)
{
    // The optional is tested, not the string in it, so the modern page of an empty file still
    // counts.
    if (RestoreModernPage(page))
        return TPageLayout::Modern;
    if (IsClassicPage(SplitLines(std::string(page))))
        return TPageLayout::Classic;
    return std::nullopt;
}

std::vector<std::string> ClassicLayoutLimits(std::string_view file)
{
    std::vector<std::string> limits;
    std::string_view text = file;
    // Only the DOCTYPE search sees the text without its mark; FindPageCharset below gets the whole
    // file.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
        limits.emplace_back("its byte-order mark is shown as a character at the top of the page");
    }
    if (!DoctypeHead(text).empty())
        limits.emplace_back("its DOCTYPE is lost, so a browser shows it in quirks mode");
    const TPageCharset charset = FindPageCharset(file, TDoubleByteSet::None);
    if (charset.source == TCharsetSource::Declaration)
        limits.emplace_back("its character set (" + charset.label +
                            ") is declared only inside it, so a browser has to guess");
    else if (charset.source == TCharsetSource::Guess && charset.label != "utf-8")
        limits.emplace_back("it is neither UTF-8 nor ASCII and declares no character set");
    return limits;
}

void SavePageFile(std::string_view bytes, const std::string& path)
{
    fileio::ReplaceWholeFile(path, bytes);
}

} // namespace vantrell
