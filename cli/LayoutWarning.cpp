// SPDX-License-Identifier: MIT
#include "LayoutWarning.h"

#include <cstddef>
#include <utility>

#include "StandardError.h"

namespace vantrell::cli {
namespace {

// Past these, a reason's line says how many more it applies to.
constexpr std::size_t kNamedFiles = 3;

struct TReason {
    bool classic = false;
    std::string text;
    std::vector<std::string> names; // the files, each as the line will name it
};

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

std::string ReasonLine(const TReason& reason)
{
    const bool one = reason.names.size() == 1;
    std::string line = Prefixed("warning: " + NamesText(reason.names) + ": ");
    if (reason.classic)
        return line + "a browser will not show " + (one ? "its classic page" : "their classic pages") +
               " like the original: " + reason.text + " (--layout modern keeps " +
               (one ? "it as it is" : "them as they are") + ")";
    return line + (one ? "holds " : "hold ") + reason.text +
           ", which a server runs only in a server page (.php, .asp, .jsp...); it is encrypted as text";
}

TReason& ReasonFor(std::vector<TReason>& reasons, bool classic, const std::string& text)
{
    for (TReason& reason : reasons)
        if (reason.classic == classic && reason.text == text)
            return reason;
    return reasons.emplace_back(TReason{classic, text, {}});
}

} // namespace

std::vector<std::string> RunWarnings(const std::vector<TNotedFile>& noted)
{
    std::vector<TReason> reasons;
    for (const TNotedFile& file : noted) {
        for (const std::string& limit : file.notes.classicLimits)
            ReasonFor(reasons, true, limit).names.push_back(file.item);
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
