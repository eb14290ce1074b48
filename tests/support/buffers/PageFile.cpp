// SPDX-License-Identifier: MIT
#include "PageFile.h"

#include "FileIO.h"
#include "PageStream.h"
#include "ScriptPage.h"

namespace vantrell {

std::string MakePageFile(const std::string& path, TPageLayout layout, TDoubleByteSet fallback)
{
    fileio::TInputFile file(path);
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
    return FindPageLayout(source);
}

std::vector<std::string> ClassicLayoutLimits(std::string_view file)
{
    TViewSource source(file);
    return ClassicLayoutLimits(source, DefaultStreamBlock);
}

void SavePageFile(std::string_view bytes, const std::string& path)
{
    fileio::ReplaceWholeFile(path, bytes);
}

TLineList MakeScriptPage(const std::string& path)
{
    return MakeScriptPageFrom(LoadLines(path));
}

TLineList RestorePage(const std::string& path)
{
    return RestorePageFrom(LoadLines(path));
}

TLineList MakeScriptPageFrom(TLineList loaded, const TPageCharset& charset)
{
    const std::string text = loaded.TakeTextForm();
    TViewSource source(text);
    // One line: no CR, LF or NUL inside, closed by CR LF.
    return AdoptTextForm(MakePageString(source, {},
                                        {.layout = TPageLayout::Classic,
                                         .fallback = TDoubleByteSet::None,
                                         .blockSize = DefaultStreamBlock,
                                         .charset = charset,
                                         .watch = {}}));
}

TLineList RestorePageFrom(TLineList loaded)
{
    const std::string text = loaded.TakeTextForm();
    TViewSource source(text);
    std::string form;
    TStringSink sink(form);
    RestoreByPosition(source, text.size(), sink, DefaultStreamBlock);
    return AdoptTextForm(std::move(form));
}

std::string MakeModernPage(std::string_view file, const TPageCharset& charset)
{
    TViewSource source(file);
    return MakePageString(source, {},
                          {.layout = TPageLayout::Modern,
                           .fallback = TDoubleByteSet::None,
                           .blockSize = DefaultStreamBlock,
                           .charset = charset,
                           .watch = {}});
}

std::optional<std::string> RestoreModernPage(std::string_view page)
{
    TViewSource source(page);
    if (FindPageLayout(source) != TPageLayout::Modern)
        return std::nullopt;
    return RestorePageString(source, {});
}

} // namespace vantrell
