// SPDX-License-Identifier: MIT
#include "PageStream.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "CharClass.h"
#include "Exception.h"
#include "LockedPage.h"
#include "ModernPage.h"
#include "PageBlocks.h"
#include "PageHead.h"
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

namespace {

// What an undeclared page's first bytes hang on besides its head: whether the whole file is UTF-8 (which a page
// that declares no set is taken for) and, for the locked layout, whether any byte is above 127. Told by the cached
// front where it tells them; what stays open is guessed (UTF-8, all ASCII) and checked on the page's own pass,
// which starts again where a guess proves wrong. Nearly every page is told by its front or guessed right.
class TFileGuess {
public:
    TFileGuess(const TFrontCache& file, std::string head, const TMakeStreamOptions& options)
        : head_(std::move(head)), front_(file.Front()), options_(options)
    {
        utf8_ = true; // a set the caller or the head decides leaves nothing to tell
        if (!options.charset) {
            bool asked = false;
            FindPageCharset(head_, [&asked] { return asked = true; }, options.fallback);
            if (asked)
                utf8_ = Told(file, [](std::string_view front) { return IsValidUtf8(front); },
                             [](std::string_view front) {
                                 TUtf8Check check;
                                 check.Add(front);
                                 return check.Failed() ? std::optional<bool>(false) : std::nullopt;
                             });
        }
        if (options.layout == TPageLayout::Locked)
            nonAscii_ = Told(file, AnyNonAscii, [](std::string_view front) {
                return AnyNonAscii(front) ? std::optional<bool>(true) : std::nullopt;
            });
    }

    TPageCharset Charset() const
    {
        if (options_.charset)
            return *options_.charset;
        if (!options_.detectCharset)
            return FindPageCharset(head_, [this] { return utf8_.value_or(true); }, options_.fallback);
        // The detector weighs the cached front, so a guess proved wrong on the page's pass reads nothing again.
        return FindPageCharset(head_, [this] { return utf8_.value_or(true); }, options_.fallback, [this] {
            if (!detected_)
                detected_ = DetectedCharset(front_);
            return *detected_;
        });
    }
    bool NonAscii() const { return nonAscii_.value_or(false); }
    const std::string& Head() const { return head_; }
    bool Open() const { return !utf8_ || NonAsciiOpen(); }

    // Tells what is open from one pass over the file, for a sink that cannot start again.
    void ReadWhole(TByteSource& file)
    {
        Start();
        TBlockReader reader(file, options_.blockSize);
        for (std::string_view block = reader.Next(); !block.empty() && Open(); block = reader.Next())
            Add(block);
        End();
    }

    // Each pass of the page: its blocks in order, then its end.
    void Start() { check_ = {}; }
    void Check(std::string_view block, bool end)
    {
        if (!Open())
            return;
        const bool nonAsciiOpen = NonAsciiOpen();
        if (end)
            End();
        else
            Add(block);
        // Guessed wrong: not UTF-8, or not all ASCII where that matters.
        if (utf8_ == false || (nonAsciiOpen && nonAscii_ == true))
            throw TGuessFailed{};
    }

private:
    static bool AnyNonAscii(std::string_view bytes)
    {
        return std::any_of(bytes.begin(), bytes.end(), chars::IsNonAscii);
    }
    // Told by the whole front where it holds the whole file, else by what its front alone settles.
    template <class Whole, class Front>
    static std::optional<bool> Told(const TFrontCache& file, Whole whole, Front front)
    {
        return file.Whole() ? std::optional<bool>(whole(file.Front())) : front(file.Front());
    }
    // Whether a byte above 127 would change the page: only a locked page, that would then declare UTF-8.
    bool NonAsciiOpen() const
    {
        if (nonAscii_ || options_.layout != TPageLayout::Locked)
            return false;
        std::string_view text = head_;
        if (text.starts_with(kByteOrderMark))
            text.remove_prefix(kByteOrderMark.size());
        const TPageCharset original = OriginalCharset(Charset(), text);
        return DeclaredLabel(original, false, true) != DeclaredLabel(original, false, false);
    }
    void Add(std::string_view block)
    {
        if (!utf8_) {
            check_.Add(block);
            if (check_.Failed())
                utf8_ = false;
        }
        if (NonAsciiOpen() && AnyNonAscii(block))
            nonAscii_ = true;
    }
    void End()
    {
        if (!utf8_)
            utf8_ = check_.Valid();
        if (NonAsciiOpen())
            nonAscii_ = false;
    }

    std::string head_;
    std::string_view front_;
    const TMakeStreamOptions& options_;
    mutable std::optional<std::optional<TPageCharset>> detected_;
    std::optional<bool> utf8_;
    std::optional<bool> nonAscii_;
    TUtf8Check check_;
};

TMadePage MakeLayout(TByteSource& file, TPageOut& out, const std::string& name, const TMakeStreamOptions& options,
                     const TFileGuess& guess, const TLockedSeal& seal)
{
    TMadePage made{.charset = guess.Charset(), .classicLimits = {}};
    const std::string_view head = guess.Head();
    if (HadToGuess(made.charset) &&
        OriginalCharset(made.charset, head.starts_with(kByteOrderMark) ? head.substr(kByteOrderMark.size()) : head)
                .source != TCharsetSource::Guess)
        made.charset.guess = TSetGuess::None; // an XML declaration names it
    if (options.layout == TPageLayout::Modern)
        MakeModernStream(file, out, options, made.charset, guess.Head(),
                         MayReadAsXml(name, guess.Head()));
    else if (options.layout == TPageLayout::Locked)
        MakeLockedStream(file, out, options, made.charset, guess.Head(), guess.NonAscii(), seal,
                         MayReadAsXml(name, guess.Head()), name);
    else
        made.classicLimits = MakeClassicStream(file, out, name, options, made.charset, guess.Head());
    return made;
}

} // namespace

TMadePage MakePageStream(TByteSource& source, TByteSink& page, const std::string& name,
                         const TMakeStreamOptions& options)
{
    TFrontCache file(source);
    if (options.refuseScriptPage && IsScriptPage(file, options.blockSize))
        throw Exception(AlreadyScriptPageMessage(name));
    TFileGuess guess(file, ReadPageHead(file), options);
    if (guess.Open() && !page.Rewindable())
        guess.ReadWhole(file);
    const TLockedSeal seal = options.layout == TPageLayout::Locked ? SealFor(options, name) : TLockedSeal{};
    TPageOut out(page, options.blockSize);
    // The watch of a pass sees every byte once over all passes, and its end once, on the pass that completes.
    std::uint64_t watched = 0;
    for (;;) {
        TMakeStreamOptions pass = options;
        guess.Start();
        if (guess.Open() || options.watch)
            pass.watch = [&, at = std::uint64_t{0}](std::string_view block, bool end) mutable {
                guess.Check(block, end);
                at += block.size();
                if (options.watch && (end || at > watched)) {
                    options.watch(block.substr(block.size() - std::min<std::uint64_t>(block.size(), at - watched)),
                                  end);
                    watched = at;
                }
            };
        try {
            TMadePage made = MakeLayout(file, out, name, pass, guess, seal);
            out.Flush();
            return made;
        } catch (const TGuessFailed&) {
            out.Rewind();
        }
    }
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
    TPageSurvey survey;
    const TModernGuess guess = RestoreModernGuessed(page, survey, file, blockSize);
    if (guess == TModernGuess::Restored)
        return;
    if (guess == TModernGuess::NotTried)
        survey = SurveyPage(page, blockSize);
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
    constexpr std::size_t kLook = LongestModernSuffix + 20;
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
        maybe = look.find(ModernSuffix) != std::string::npos || look.find(XhtmlModernSuffix) != std::string::npos ||
                look.find(IconlessModernSuffix) != std::string::npos ||
                look.find(FormerModernSuffix) != std::string::npos;
    }
    return maybe && FindPageLayout(page, blockSize).has_value();
}

} // namespace vantrell
