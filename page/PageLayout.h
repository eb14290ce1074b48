// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrell {

// A failure about one file, worded around its name: in English as the companion prints it, and in Chinese as the
// window shows it (with its own full stop).
struct TNamedMessage {
    std::string_view head;
    std::string_view tail;
    std::string_view windowHead;
    std::string_view windowTail;

    std::string Text(std::string_view name) const
    {
        return std::string(head) + std::string(name) + std::string(tail);
    }
    // The window's wording of `message` when it is this one's English, for whatever name it holds.
    std::optional<std::string> WindowText(std::string_view message) const
    {
        if (message.size() < head.size() + tail.size() || !message.starts_with(head) || !message.ends_with(tail))
            return std::nullopt;
        const std::string_view name = message.substr(head.size(), message.size() - head.size() - tail.size());
        return std::string(windowHead) + std::string(name) + std::string(windowTail);
    }
};

inline constexpr TNamedMessage NotScriptPageWording{"File ", " is not a script page.", "文件 ", " 不是脚本页面。"};
inline constexpr TNamedMessage AlreadyScriptPageWording{"File ", " is already a script page.", "文件 ",
                                                        " 已经是脚本页面。"};

// Classic: the one-line page readers have always known; its text is cut at a NUL and its line ends become CR LF
// (ScriptPage.h). Modern: keeps every byte and shows like the original (ModernPage.h). Locked: the modern page's
// promise, behind a password (LockedPage.h).
enum class TPageLayout { Classic, Modern, Locked };

// "File %s is not a script page.": Decrypt of anything else would cut and decode bytes that were never encoded.
std::string NotScriptPageMessage(const std::string& name);
// "File %s is already a script page": Encrypt of a script page would leave the original bytes nowhere but
// inside the page it replaces or backs up.
std::string AlreadyScriptPageMessage(const std::string& name);

} // namespace vantrell
