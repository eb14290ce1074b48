// SPDX-License-Identifier: MIT
#include "Menu.h"

#include "Texts.h"

namespace vantrell::form {
namespace {

using enum TItemKind;
using TModifier = TShortcut::TModifier;

constexpr std::string_view Pictures[] = {"menu-open", "menu-encrypt", "menu-decrypt", "menu-about"};

constexpr TMenuItem FileItems[] = {
    {.name = "mnuFileAdd1", .caption = texts::ChooseFilesMenuCaption, .hint = texts::ChooseFilesHint,
     .shortcut = {TModifier::Ctrl, "O"}, .picture = Pictures[0], .command = TCommand::ChooseFiles},
    {.name = "mnuFileBar1", .kind = Separator},
    {.name = "mnuFileExit1", .caption = texts::ExitMenuCaption, .hint = texts::ExitHint,
     .shortcut = {TModifier::Alt, "X"}, .command = TCommand::Exit},
    // Added after the first release, so at the end.
    {.name = "mnuFileBar2", .kind = Separator},
    {.name = "mnuFileAddDir1", .caption = texts::ChooseFoldersMenuCaption, .hint = texts::ChooseFoldersHint,
     .shortcut = {TModifier::Ctrl, "D"}, .picture = Pictures[0], .command = TCommand::ChooseFolders},
};

// The page's double-byte set when it declares none; GBK, the set of the system the program comes from, first.
constexpr TMenuItem CharsetItems[] = {
    {.name = "mnuCharsetG1", .kind = Choice, .caption = texts::CharsetGbkCaption, .hint = texts::FallbackCharsetHint,
     .command = TCommand::FallbackCharset, .charset = TDoubleByteSet::Gbk, .checkedAtStart = true},
    {.name = "mnuCharsetB1", .kind = Choice, .caption = texts::CharsetBig5Caption,
     .hint = texts::FallbackCharsetHint, .command = TCommand::FallbackCharset, .charset = TDoubleByteSet::Big5},
    {.name = "mnuCharsetS1", .kind = Choice, .caption = texts::CharsetShiftJisCaption,
     .hint = texts::FallbackCharsetHint, .command = TCommand::FallbackCharset, .charset = TDoubleByteSet::ShiftJis},
    {.name = "mnuCharsetN1", .kind = Choice, .caption = texts::CharsetNoneCaption,
     .hint = texts::FallbackCharsetHint, .command = TCommand::FallbackCharset, .charset = TDoubleByteSet::None},
};

// The answer every overwrite question of a run gets; asking, the question as it always was, first.
constexpr TMenuItem ExistingItems[] = {
    {.name = "mnuExistingAsk1", .kind = Choice, .caption = texts::ExistingAskCaption, .hint = texts::ExistingFilesHint,
     .command = TCommand::ExistingFiles, .existing = TExistingFiles::Ask, .checkedAtStart = true},
    {.name = "mnuExistingOverwrite1", .kind = Choice, .caption = texts::ExistingOverwriteCaption,
     .hint = texts::ExistingFilesHint, .command = TCommand::ExistingFiles, .existing = TExistingFiles::OverwriteAll},
    {.name = "mnuExistingKeep1", .kind = Choice, .caption = texts::ExistingKeepCaption,
     .hint = texts::ExistingFilesHint, .command = TCommand::ExistingFiles, .existing = TExistingFiles::KeepAll},
};

constexpr TMenuItem OperateItems[] = {
    {.name = "mnuOperateE1", .caption = texts::EncryptCaption, .hint = texts::EncryptHint,
     .shortcut = {TModifier::Ctrl, "E"}, .picture = Pictures[1], .command = TCommand::Encrypt},
    {.name = "mnuOperateU1", .caption = texts::DecryptCaption, .hint = texts::DecryptHint,
     .shortcut = {TModifier::Ctrl, "U"}, .picture = Pictures[2], .command = TCommand::Decrypt},
    // Added after the first release, so at the end.
    {.name = "mnuOperateBar1", .kind = Separator},
    {.name = "mnuOperateM1", .kind = Check, .caption = texts::ModernLayoutCaption, .hint = texts::ModernLayoutHint,
     .command = TCommand::ModernLayout},
    {.name = "mnuCharset1", .kind = Submenu, .caption = texts::FallbackCharsetCaption,
     .hint = texts::FallbackCharsetHint, .items = CharsetItems},
    // The locked layout's check, exclusive with mnuOperateM1's.
    {.name = "mnuOperateL1", .kind = Check, .caption = texts::LockedLayoutCaption, .hint = texts::LockedLayoutHint,
     .command = TCommand::LockedLayout},
    {.name = "mnuOperateBar2", .kind = Separator},
    {.name = "mnuOperateK1", .caption = texts::CheckPagesMenuCaption, .hint = texts::CheckPagesHint,
     .command = TCommand::CheckPages},
    {.name = "mnuOperateBar3", .kind = Separator},
    {.name = "mnuExisting1", .kind = Submenu, .caption = texts::ExistingFilesCaption, .hint = texts::ExistingFilesHint,
     .items = ExistingItems},
};

constexpr TMenuItem HelpItems[] = {
    {.name = "mnuHelpFile1", .caption = texts::HelpFileMenuCaption, .hint = texts::HelpFileHint,
     .shortcut = {TModifier::None, "F1"}, .command = TCommand::HelpFile},
    {.name = "mnuHelpBar1", .kind = Separator},
    {.name = "mnuHelpAbout1", .caption = texts::AboutMenuCaption, .hint = texts::AboutHint,
     .picture = Pictures[3], .command = TCommand::About},
};

constexpr TMenu Menus[] = {
    {"mnuFile1", texts::FileMenuCaption, FileItems},
    {"mnuOperate1", texts::OperateMenuCaption, OperateItems},
    {"mnuHelp1", texts::HelpMenuCaption, HelpItems},
};

template <typename TMatch> const TMenuItem* FindIn(std::span<const TMenuItem> items, const TMatch& match)
{
    for (const TMenuItem& item : items) {
        if (match(item))
            return &item;
        if (const TMenuItem* inner = FindIn(item.items, match))
            return inner;
    }
    return nullptr;
}

template <typename TMatch> const TMenuItem* FindInBar(const TMatch& match)
{
    for (const TMenu& menu : Menus)
        if (const TMenuItem* item = FindIn(menu.items, match))
            return item;
    return nullptr;
}

} // namespace

std::string ShortcutText(const TShortcut& shortcut)
{
    if (shortcut.key.empty())
        return {};
    switch (shortcut.modifier) {
    case TModifier::Ctrl:
        return "Ctrl+" + std::string(shortcut.key);
    case TModifier::Alt:
        return "Alt+" + std::string(shortcut.key);
    case TModifier::None:
        break;
    }
    return std::string(shortcut.key);
}

std::span<const TMenu> MainMenu()
{
    return Menus;
}

const TMenuItem* FindMenuItem(std::string_view name)
{
    return FindInBar([name](const TMenuItem& item) { return item.name == name; });
}

const TMenuItem* FindMenuItem(TCommand command)
{
    return FindInBar(
        [command](const TMenuItem& item) { return command != TCommand::None && item.command == command; });
}

std::span<const std::string_view> MenuPictures()
{
    return Pictures;
}

} // namespace vantrell::form
