#include "ScriptPage.h"

#include "PageStream.h"

namespace vantrell {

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
    RestoreByPosition(source, text.size(), sink);
    return AdoptTextForm(std::move(form));
}

} // namespace vantrell
