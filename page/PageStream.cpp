// SPDX-License-Identifier: MIT
#include "PageStream.h"

#include <string>

#include "Exception.h"
#include "LockedPage.h"
#include "ModernPage.h"
#include "PageBlocks.h"
#include "PageSurvey.h"
#include "ScriptPage.h"

namespace vantrell {

std::string NotScriptPageMessage(const std::string& name)
{
    // With its full stop, as the README quotes it: the companion prints it as it is, the window adds none.
    return NotScriptPageWording.Text(name);
}

std::string AlreadyScriptPageMessage(const std::string& name)
{
    return AlreadyScriptPageWording.Text(name);
}

TMadePage MakePageStream(TByteSource& source, TByteSink& page, const std::string& name,
                         const TMakeStreamOptions& options)
{
    TFrontCache file(source);
    if (options.refuseScriptPage && IsScriptPage(file, options.blockSize))
        throw Exception(AlreadyScriptPageMessage(name));
    const std::string head = ReadPageHead(file);
    TMadePage made{.charset = options.charset ? *options.charset
                                              : CharsetOf(file, head, options.fallback, options.blockSize),
                   .classicLimits = {}};
    TPageOut out(page, options.blockSize);
    if (options.layout == TPageLayout::Modern)
        MakeModernStream(file, out, options, made.charset, head);
    else if (options.layout == TPageLayout::Locked)
        MakeLockedStream(file, out, options, made.charset, head, name);
    else
        made.classicLimits = MakeClassicStream(file, out, name, options, made.charset, head);
    out.Flush();
    return made;
}

void RestorePageStream(TByteSource& source, TByteSink& file, const std::string& name, std::size_t blockSize,
                       TLockKeyring* keyring)
{
    TFrontCache page(source);
    // Told by its first bytes, which neither other layout's page can start with.
    if (const std::optional<TLockedHead> head = ReadLockedHead(page)) {
        RestoreLockedStream(page, *head, file, name, keyring, blockSize);
        return;
    }
    if (EndsNotModern(page)) {
        // A classic page or none: surveyed while it is restored, and the result dropped if it is none.
        if (!RestoreClassicStream(page, file, blockSize))
            throw Exception(NotScriptPageMessage(name));
        return;
    }
    const TPageSurvey survey = SurveyPage(page, blockSize);
    // The modern check rejects a classic page at its last bytes, so it goes first.
    if (IsModernPage(survey)) {
        RestoreModernStream(page, survey, file, blockSize);
        return;
    }
    const std::optional<std::uint64_t> line = ClassicLine(survey);
    if (!line)
        throw Exception(NotScriptPageMessage(name));
    RestoreClassicLine(page, *line, file, blockSize);
}

std::string MakePageString(TByteSource& file, const std::string& name, const TMakeStreamOptions& options)
{
    std::string page;
    TStringSink sink(page);
    MakePageStream(file, sink, name, options);
    return page;
}

std::string RestorePageString(TByteSource& page, const std::string& name, TLockKeyring* keyring)
{
    std::string file;
    TStringSink sink(file);
    RestorePageStream(page, sink, name, DefaultStreamBlock, keyring);
    return file;
}

std::optional<TPageLayout> FindPageLayout(TByteSource& page, std::size_t blockSize)
{
    if (ReadLockedHead(page))
        return TPageLayout::Locked;
    const TPageSurvey survey = SurveyPage(page, blockSize);
    if (IsModernPage(survey))
        return TPageLayout::Modern;
    if (ClassicLine(survey))
        return TPageLayout::Classic;
    return std::nullopt;
}

bool IsScriptPage(TByteSource& page, std::size_t blockSize)
{
    if (ReadLockedHead(page))
        return true;
    // Every other layout's page starts with the classic prefix or ends with the modern suffix, give or take the
    // line ends an editor changes at its end.
    constexpr std::size_t kLook = 64;
    std::string look(kLook, '\0');
    look.resize(page.ReadAt(0, look.data(), PagePrefix.size()));
    bool maybe = look == PagePrefix;
    if (!maybe) {
        const std::optional<std::uint64_t> size = page.Size();
        if (!size)
            return FindPageLayout(page, blockSize).has_value();
        const std::uint64_t from = *size > kLook ? *size - kLook : 0;
        look.resize(kLook);
        look.resize(page.ReadAt(from, look.data(), kLook));
        maybe = look.find(ModernSuffix) != std::string::npos;
    }
    return maybe && FindPageLayout(page, blockSize).has_value();
}

} // namespace vantrell
