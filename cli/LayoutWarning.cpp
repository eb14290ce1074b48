// SPDX-License-Identifier: MIT
#include "LayoutWarning.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "ScriptPage.h"
#include "StandardError.h"

namespace vantrell::cli {
namespace {

// Past these, a reason's line says how many more it applies to.
constexpr std::size_t kNamedFiles = 3;

// A guessed set's reason: the set, whether its bytes showed it, and whether the classic page's own guess by the
// browser is told with it.
struct TGuess {
    std::string set;
    bool detected = false;
    bool classic = false;
    bool operator==(const TGuess&) const = default;
};

struct TReason {
    bool classic = false;
    std::string text; // a classic limit or a server-side tag
    std::optional<TGuess> guess;
    std::vector<std::string> names; // the files, each as the line will name it
};

// Expects at least one name. One stands alone; five give "5 pages (a, b, c and 2 more)".
std::string NamesText(const std::vector<std::string>& names)
{
    if (names.size() == 1)
        return names[0];
    std::string text = std::to_string(names.size()) + " pages (";
    for (std::size_t i = 0; i < names.size() && i < kNamedFiles; ++i)
        text += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > kNamedFiles)
        text += " and " + std::to_string(names.size() - kNamedFiles) + " more";
    return text + ")";
}

// What the line says of one page and of several, by reason; "may" where a browser's guess decides.
struct TClassicText {
    std::string_view limit;
    std::string_view one;
    std::string_view many;
};

constexpr TClassicText kClassicTexts[] = {
    {ByteOrderMarkLimit,
     "its classic page shows a character at the top that the original does not show (its byte-order mark); "
     "--layout modern keeps it as it is",
     "their classic pages show a character at the top that the originals do not show (their byte-order marks); "
     "--layout modern keeps them as they are"},
    {DoctypeLimit,
     "its classic page loses the DOCTYPE, so a browser shows it in quirks mode, unlike the original; --layout "
         "modern keeps it as it is",
     "their classic pages lose the DOCTYPE, so a browser shows them in quirks mode, unlike the originals; "
         "--layout modern keeps them as they are"},
    {GuessedSetLimit,
     "it declares no character set and is not UTF-8, so a browser guesses one and may guess another for its "
     "classic page than for the original, showing the characters garbled; declare the set in the page "
     "(<meta charset=\"gbk\">, say) or use --layout modern, which declares the set --charset names",
     "they declare no character set and are not UTF-8, so a browser guesses one and may guess another for their "
     "classic pages than for the originals, showing the characters garbled; declare the set in each page "
     "(<meta charset=\"gbk\">, say) or use --layout modern, which declares the set --charset names"},
    {XmlPageLimit,
     "its name makes a browser read its classic page as XML, where the page's script cannot write the document, so "
     "it shows nothing of the original; --layout modern writes it so that it shows",
     "their names make a browser read their classic pages as XML, where the pages' scripts cannot write the "
     "document, so they show nothing of the originals; --layout modern writes them so that they show"},
};

std::string GuessLine(const TGuess& guess, bool one)
{
    std::string line = one ? "it declares no character set and is not UTF-8" : "they declare no character set and are not UTF-8";
    if (guess.detected)
        line += ": taken for " + guess.set + ", the set " + (one ? "its" : "their") + " bytes show";
    else
        line += std::string(", and ") + (one ? "its" : "their") + " bytes do not show which: taken for " + guess.set +
                ", the default";
    if (guess.classic)
        line += one ? "; a browser guesses the set of its classic page by itself and may guess another than for the "
                      "original, showing the characters garbled (--layout modern declares the set)"
                    : "; a browser guesses the set of their classic pages by itself and may guess another than for "
                      "the originals, showing the characters garbled (--layout modern declares the set)";
    return line + (one ? "; if the set is wrong, name it with --charset or declare it in the page (<meta charset=...>)"
                       : "; if the set is wrong, name it with --charset or declare it in each page (<meta charset=...>)");
}

std::string ReasonLine(const TReason& reason)
{
    const bool one = reason.names.size() == 1;
    std::string line = Prefixed("warning: " + NamesText(reason.names) + ": ");
    if (reason.guess)
        return line + GuessLine(*reason.guess, one);
    if (reason.classic) {
        for (const TClassicText& text : kClassicTexts)
            if (text.limit == reason.text)
                return line + std::string(one ? text.one : text.many);
        return line + (one ? "its classic page will not show like the original: "
                           : "their classic pages will not show like the originals: ") +
               reason.text;
    }
    return line + (one ? "holds " : "hold ") + reason.text +
           ", which a server runs only in a server page (.php, .asp, .jsp...); it is encrypted as text";
}

TReason& ReasonFor(std::vector<TReason>& reasons, bool classic, const std::string& text,
                   const std::optional<TGuess>& guess = std::nullopt)
{
    for (TReason& reason : reasons)
        if (reason.classic == classic && reason.guess == guess && reason.text == text)
            return reason;
    return reasons.emplace_back(TReason{classic, text, guess, {}});
}

} // namespace

std::vector<std::string> RunWarnings(const std::vector<TNotedFile>& noted)
{
    std::vector<TReason> reasons;
    for (const TNotedFile& file : noted) {
        const bool guessed = !file.notes.guessedSet.empty();
        bool classicGuess = false;
        for (const std::string& limit : LimitsToTell(file.notes, classicGuess))
            ReasonFor(reasons, true, limit).names.push_back(file.item);
        if (guessed)
            ReasonFor(reasons, false, {}, TGuess{file.notes.guessedSet, file.notes.setDetected, classicGuess})
                .names.push_back(file.item);
        if (!file.notes.serverTag.empty())
            ReasonFor(reasons, false, file.notes.serverTag)
                .names.push_back(file.item + ":" + std::to_string(file.notes.serverLine));
    }
    std::vector<std::string> lines;
    for (const TReason& reason : reasons)
        lines.push_back(ReasonLine(reason));
    for (const TNotedFile& file : noted)
        if (!file.notes.oldTextStays.empty())
            lines.push_back(Prefixed("warning: " + file.item + ": replaced in place, but " + file.notes.oldTextStays +
                                     " still holds the clear text"));
    return lines;
}

} // namespace vantrell::cli
