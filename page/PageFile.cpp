#include "PageFile.h"

#include "Exception.h"
#include "FileIO.h"
#include "LineList.h"
#include "ModernPage.h"
#include "PageStream.h"
#include "ScriptPage.h"

namespace vantrell {
namespace {

std::string_view WideTextName(std::string_view file)
{
    if (file.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || file.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
        return "UTF-32";
    if (file.starts_with("\xFF\xFE") || file.starts_with("\xFE\xFF"))
        return "UTF-16";
    return {};
}

} // namespace

std::string NotScriptPageMessage(const std::string& name)
{
    // With its full stop, as the README quotes it: the companion prints it as it is, the window adds none.
    return "File " + name + " is not a script page.";
}

std::string AlreadyScriptPageMessage(const std::string& name)
{
    return "File " + name + " is already a script page.";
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
    fileio::TInputFile file(path);
    // `charset` is left unset, so the stream finds it from the file with the help of `fallback`.
    // refuseScriptPage stays false, so a file that already is a page is encoded once more instead
    // of being refused.
    return MakePageString(file, path, {.layout = layout, .fallback = fallback, .blockSize = DefaultStreamBlock, .watch = {}});
}

std::string RestorePageFile(const std::string& path)
{
    fileio::TInputFile page(path);
    return RestorePageString(page, path);
}

std::string MakePageBytes(std::string file, TPageLayout layout, const std::string& name, TDoubleByteSet fallback)
{
    TViewSource source(file);
    return MakePageString(source, name, {.layout = layout, .fallback = fallback, .blockSize = DefaultStreamBlock, .watch = {}});
}

std::string RestorePageBytes(std::string page, const std::string& name)
{
    TViewSource source(page);
    return RestorePageString(source, name);
}

std::optional<TPageLayout> FindPageLayout(std::string_view page)
{
    TViewSource source(page);
    // The TViewSource argument picks the stream's overload, so this does not call itself.
    return FindPageLayout(source);
}

void SavePageFile(std::string_view bytes, const std::string& path)
{
    fileio::ReplaceWholeFile(path, bytes);
}

} // namespace vantrell
