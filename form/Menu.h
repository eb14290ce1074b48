// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "PageCharset.h"

// The main menu as a table: each window builds its menu bar from it, in this order, and names each item after it.
namespace vantrell::form {

// What choosing an item does: TMainForm::Execute does it, for every window alike.
enum class TCommand {
    None,
    ChooseFiles,    // the open dialog, as BitBtn1
    Exit,
    Encrypt,        // as Button1
    Decrypt,        // as Button2
    ModernLayout,   // toggles the check; read when Encrypt runs
    FallbackCharset,  // checks this item of its group; read when Encrypt runs
    HelpFile,
    About,
    ChooseFolders,  // the folder chooser; the folders chosen are added to the input list
    CheckPages,     // the pages of the last run beside their originals, in a browser
    LockedLayout,   // toggles the check, which excludes ModernLayout's; read when Encrypt runs
    ExistingFiles,  // checks this item of its group: what a run does with each output that exists already
};

// Tables indexed by command are this long: one past the last command above.
inline constexpr std::size_t CommandCount = static_cast<std::size_t>(TCommand::ExistingFiles) + 1;

// What a run does with an output file that exists already: ask each time (the Yes/No question), or give every
// question of the run the same answer.
enum class TExistingFiles { Ask, OverwriteAll, KeepAll };

enum class TItemKind {
    Command,
    Separator,
    Check,    // a check mark of its own
    Choice,   // one of the items of its submenu, exactly one checked
    Submenu,  // opens `items`
};

// "Ctrl+O", "Alt+X", "F1": key names as Qt's portable key-sequence text spells them.
struct TShortcut {
    enum class TModifier { None, Ctrl, Alt };
    TModifier modifier = TModifier::None;
    std::string_view key = {};  // "" for no shortcut; a capital letter or "F1".."F12"
};

std::string ShortcutText(const TShortcut& shortcut);

struct TMenuItem {
    std::string_view name = {};     // the object name ("mnuFileAdd1"); tests find items by it
    TItemKind kind = TItemKind::Command;
    std::string_view caption = {};  // with "&" before the mnemonic letter
    std::string_view hint = {};     // status-bar panel 1 while the item is highlighted; "" for none
    TShortcut shortcut = {};
    std::string_view picture = {};  // a 24-pixel picture of resources/ by base name ("menu-open"), or ""
    TCommand command = TCommand::None;
    TDoubleByteSet charset = TDoubleByteSet::Gbk;  // what a FallbackCharset choice stands for
    TExistingFiles existing = TExistingFiles::Ask; // what an ExistingFiles choice stands for
    bool checkedAtStart = false;                   // nothing is kept between runs
    std::span<const TMenuItem> items = {};              // a Submenu's items
};

struct TMenu {
    std::string_view name = {};
    std::string_view caption = {};
    std::span<const TMenuItem> items = {};
};

// The menu bar, left to right. Items added after the first release stand at the end of their menu, so every
// earlier item keeps its place.
std::span<const TMenu> MainMenu();

// An item anywhere in the menu bar, submenus included, by name; nullptr when there is none.
const TMenuItem* FindMenuItem(std::string_view name);

// The first item anywhere in the menu bar that gives `command`, for the button that shares it; nullptr for none.
const TMenuItem* FindMenuItem(TCommand command);

// ImageList1: the menu's pictures in their original order (index 0 is "menu-open").
std::span<const std::string_view> MenuPictures();

} // namespace vantrell::form
