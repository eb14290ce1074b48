// SPDX-License-Identifier: MIT
// The menu table both windows build their menu bar from: order, shortcuts, pictures, the check items' start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Menu.h"

namespace vantrell::form {
namespace {

std::vector<std::string> NamesOf(std::span<const TMenuItem> items)
{
    std::vector<std::string> names;
    for (const TMenuItem& item : items)
        names.emplace_back(item.name);
    return names;
}

const TMenu& MenuNamed(std::string_view name)
{
    for (const TMenu& menu : MainMenu())
        if (menu.name == name)
            return menu;
    throw std::runtime_error("no menu " + std::string(name));
}

TEST(MenuTable, MenusAndTheFirstReleasesItemsKeepTheirPlaces)
{
    std::vector<std::string> menus;
    for (const TMenu& menu : MainMenu())
        menus.emplace_back(std::string(menu.name) + " " + std::string(menu.caption));
    EXPECT_EQ(menus, (std::vector<std::string>{"mnuFile1 文件(&F)", "mnuOperate1 操作(&O)", "mnuHelp1 帮助(&H)"}));

    // Items added later may only follow these.
    const struct {
        const char* menu;
        std::vector<std::string> first;
    } rows[] = {
        {"mnuFile1", {"mnuFileAdd1", "mnuFileBar1", "mnuFileExit1"}},
        {"mnuOperate1", {"mnuOperateE1", "mnuOperateU1", "mnuOperateBar1", "mnuOperateM1", "mnuCharset1"}},
        {"mnuHelp1", {"mnuHelpFile1", "mnuHelpBar1", "mnuHelpAbout1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.menu);
        std::vector<std::string> names = NamesOf(MenuNamed(row.menu).items);
        ASSERT_GE(names.size(), row.first.size());
        names.resize(row.first.size());
        EXPECT_EQ(names, row.first);
    }
}

TEST(MenuTable, ItemsCarryTheirCaptionShortcutPictureAndHint)
{
    const struct {
        const char* name;
        const char* caption;
        const char* shortcut;
        const char* picture;
        TCommand command;
    } rows[] = {
        {"mnuFileAdd1", "选择文件(&A)...", "Ctrl+O", "menu-open", TCommand::ChooseFiles},
        {"mnuFileExit1", "退出(&X)", "Alt+X", "", TCommand::Exit},
        {"mnuOperateE1", "加密(&E)", "Ctrl+E", "menu-encrypt", TCommand::Encrypt},
        {"mnuOperateU1", "解密(&U)", "Ctrl+U", "menu-decrypt", TCommand::Decrypt},
        {"mnuOperateM1", "新式页面(&M)", "", "", TCommand::ModernLayout},
        {"mnuOperateL1", "加密页面(需要密码)(&L)", "", "", TCommand::LockedLayout},
        {"mnuCharsetS1", "Shift_JIS 日文(&S)", "", "", TCommand::FallbackCharset},
        {"mnuHelpFile1", "帮助文档(&H)...", "F1", "", TCommand::HelpFile},
        {"mnuHelpAbout1", "关于(&A)...", "", "menu-about", TCommand::About},
        {"mnuFileAddDir1", "选择文件夹(&D)...", "Ctrl+D", "menu-open", TCommand::ChooseFolders},
        {"mnuOperateK1", "检查页面(&K)", "", "", TCommand::CheckPages},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TMenuItem* item = FindMenuItem(row.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->caption, row.caption);
        EXPECT_EQ(ShortcutText(item->shortcut), row.shortcut);
        EXPECT_EQ(item->picture, row.picture);
        EXPECT_EQ(item->command, row.command);
        EXPECT_FALSE(item->hint.empty());
    }
    EXPECT_EQ(FindMenuItem("mnuOperateE1")->hint, "加密文件列表中的所有文件。");
    EXPECT_EQ(FindMenuItem("mnuNoSuchItem1"), nullptr);
    EXPECT_EQ(NamesOf(MenuNamed("mnuOperate1").items).back(), "mnuExisting1")
        << "the existing-files choices, added after the check, close 操作";
}

TEST(MenuTable, PicturesKeepTheImageListOrder)
{
    const std::vector<std::string_view> pictures(MenuPictures().begin(), MenuPictures().end());
    EXPECT_EQ(pictures, (std::vector<std::string_view>{"menu-open", "menu-encrypt", "menu-decrypt", "menu-about"}));
}

TEST(MenuTable, CharsetChoicesStartOnGbkAndTheLayoutOnClassic)
{
    const TMenuItem* charsets = FindMenuItem("mnuCharset1");
    ASSERT_NE(charsets, nullptr);
    EXPECT_EQ(charsets->kind, TItemKind::Submenu);
    EXPECT_EQ(NamesOf(charsets->items),
              (std::vector<std::string>{"mnuCharsetG1", "mnuCharsetB1", "mnuCharsetS1", "mnuCharsetN1"}));
    std::vector<TDoubleByteSet> checked;
    for (const TMenuItem& choice : charsets->items) {
        EXPECT_EQ(choice.kind, TItemKind::Choice);
        if (choice.checkedAtStart)
            checked.push_back(choice.charset);
    }
    EXPECT_EQ(checked, std::vector<TDoubleByteSet>{TDoubleByteSet::Gbk});
    EXPECT_EQ(FindMenuItem("mnuCharsetN1")->charset, TDoubleByteSet::None);
    EXPECT_FALSE(FindMenuItem("mnuOperateM1")->checkedAtStart);
    EXPECT_FALSE(FindMenuItem("mnuOperateL1")->checkedAtStart);
}

TEST(ShortcutText, SpellsModifierAndKey)
{
    using enum TShortcut::TModifier;
    const struct {
        TShortcut shortcut;
        const char* text;
    } rows[] = {
        {{Ctrl, "O"}, "Ctrl+O"},
        {{Alt, "X"}, "Alt+X"},
        {{None, "F1"}, "F1"},
        {{Ctrl, ""}, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ShortcutText(row.shortcut), row.text) << row.text;
}

} // namespace
} // namespace vantrell::form
