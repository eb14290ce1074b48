// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ByteStream.h"
#include "PageCharset.h"
#include "PageLayout.h"
#include "ScriptPage.h"

namespace vantrell {
class TLockKeyring;
struct TLockedTexts;
}

namespace vantrell {

// The page operations over a file of any size, a block at a time, each layout's steps taken from its own file
// (ScriptPage.h, ModernPage.h, LockedPage.h), holding a few blocks. Each reads the source in more than one pass (the character set or
// the layout is decided by bytes anywhere in the file), so the source must not change meanwhile. Whatever was
// written to the sink before a refusal is to be dropped by the caller (TSaveFile does so unless committed).
// Small enough that the blocks in hand stay in the processor's cache and cost few fresh pages of memory.
inline constexpr std::size_t DefaultStreamBlock = std::size_t{128} << 10;

struct TMakeStreamOptions {
    TPageLayout layout = TPageLayout::Classic;
    TDoubleByteSet fallback = TDoubleByteSet::Gbk;
    // An undeclared page that is not UTF-8 is taken for the set the system's detector is sure of
    // (DetectedCharset), and for `fallback` only where it is not; otherwise `fallback` is the set the user named.
    bool detectCharset = false;
    std::size_t blockSize = DefaultStreamBlock;
    // The character set, when the caller has decided it; otherwise it is found from the file.
    std::optional<TPageCharset> charset = std::nullopt;
    // Sees every byte of the file in order, a block at a time, then once more with `end` set. What it throws ends
    // the operation ahead of the page's own refusals (the companion's refusal of server-side code).
    std::function<void(std::string_view block, bool end)> watch;
    // A file that already is a script page, in any layout, is refused with AlreadyScriptPageMessage.
    bool refuseScriptPage = false;
    // The run's password, for the locked layout.
    TLockKeyring* keyring = nullptr;
    // The modern and locked layouts copy what link previews read into the clear (ClearHead.h).
    bool clearHead = false;
    // The locked form's words; nothing: the Chinese set.
    const TLockedTexts* lockedTexts = nullptr;
};

inline void WatchBlock(const TMakeStreamOptions& options, std::string_view block, bool end)
{
    if (options.watch)
        options.watch(block, end);
}

// What making a page learned of the file on the way, so that a caller need not read it again to warn.
struct TMadePage {
    TPageCharset charset; // its `guess` says whether the program had to guess it (HadToGuess)
    // The classic layout's ClassicLayoutLimits; empty for the modern layout.
    std::vector<std::string> classicLimits;
};

// Throws vantrell::Exception with NotTextMessage for a classic page of a file with text after a NUL,
// AlreadyScriptPageMessage where asked to, and what the source throws.
TMadePage MakePageStream(TByteSource& file, TByteSink& page, const std::string& name, const TMakeStreamOptions& options);

// Throws vantrell::Exception with NotScriptPageMessage, and what the source throws; for a locked page also
// NoPasswordMessage and WrongPasswordMessage (LockedPage.h), its password asked of `keyring`.
void RestorePageStream(TByteSource& page, TByteSink& file, const std::string& name,
                       std::size_t blockSize = DefaultStreamBlock, TLockKeyring* keyring = nullptr);

// The two above, their result held whole in a string.
std::string MakePageString(TByteSource& file, const std::string& name, const TMakeStreamOptions& options);
std::string RestorePageString(TByteSource& page, const std::string& name, TLockKeyring* keyring = nullptr);

std::optional<TPageLayout> FindPageLayout(TByteSource& page, std::size_t blockSize = DefaultStreamBlock);

// FindPageLayout(page) has a layout: a look at the page's first and last bytes decides most files, and only a
// file that passes it is surveyed whole.
bool IsScriptPage(TByteSource& page, std::size_t blockSize = DefaultStreamBlock);

} // namespace vantrell
