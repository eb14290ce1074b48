// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "Menu.h"

namespace vantrell::test {

// What choosing an item of each command shows on a fresh window with empty lists, for the window suites that walk
// the whole menu table. A command added without its row here fails to build (-Wswitch, warnings as errors).
enum class TSeen {
    Event,      // the dialogs' first event starts with `event`
    CheckMark,  // the item shows its check mark afterwards
    Closed,     // the main window is gone
    AboutBox,   // the About box is shown
};

struct TCommandEffect {
    TSeen seen = TSeen::Event;
    std::string_view event = {};
};

constexpr TCommandEffect ExpectedEffect(form::TCommand command)
{
    using form::TCommand;
    switch (command) {
    case TCommand::None:
        return {TSeen::Event, "no command"};
    case TCommand::ChooseFiles:
        return {TSeen::Event, "open|"};
    case TCommand::ChooseFolders:
        return {TSeen::Event, "folders|"};
    case TCommand::Exit:
        return {TSeen::Closed};
    case TCommand::Encrypt:
        return {TSeen::Event, "message|Vantrell|请先选择选择要加密的文件。|question"};
    case TCommand::Decrypt:
        return {TSeen::Event, "message|Vantrell|请先选择选择要解密的文件。|question"};
    case TCommand::ModernLayout:
    case TCommand::LockedLayout:
    case TCommand::FallbackCharset:
    case TCommand::ExistingFiles:
        return {TSeen::CheckMark};
    case TCommand::CheckPages:
        return {TSeen::Event, "message|Vantrell|还没有可检查的页面：请先加密或解密文件。|information"};
    case TCommand::HelpFile:
        return {TSeen::Event, "document|"};  // with a help file in the current folder
    case TCommand::About:
        return {TSeen::AboutBox};
    }
    return {TSeen::Event, "no such command"};
}

} // namespace vantrell::test
