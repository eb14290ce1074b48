// SPDX-License-Identifier: MIT
// The Windows window, started in this process and driven through its messages as the system would drive it:
// WM_COMMAND from menus, BM_CLICK on buttons, keys through the message loop's own translation. Every box, dialog
// and launch is answered by scripted dialogs that write down what they were asked.
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CheckProgress_windows.h"
#include "CommandEffects.h"
#include "Menu.h"
#include "Platform_windows.h"
#include "ProcessRunner.h"
#include "ScriptedDialogs.h"
#include "Texts.h"
#include "Unit1_windows.h"
#include "Unit1Warnings_windows.h"
#include "Unit2_windows.h"
#include "WindowsFiles.h"

namespace vantrell {
namespace {

using test::AttributesOf;
using test::GetFile;
using test::MakeFolder;
using test::PutFile;
using test::TWindowsTempDir;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Asks for the length first, adds one for the terminator, then cuts the buffer to the count
// GetWindowTextW returns. That count leaves the terminator out and can be lower than the length
// announced, so the result ends without stray zeros. A control with no text gives an empty string.
std::string Text(HWND control)
{
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

// Reads by position because separators and submenu titles have no command number to look up. The
// text keeps its tab and shortcut, as in "退出(&X)\tAlt+X", and is cut at 255 characters.
std::string MenuString(HMENU menu, int position)
{
    wchar_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
    return Narrow(text);
}

// The fixture files the runs read, by Windows path.
std::string SourcePath(const std::string& relative)
{
    // Wine maps drive Z: to the root of the Unix file system, so a source tree at /src turns
    // "help/pages/index.html" into Z:\src\help\pages\index.html. The separators are changed after
    // joining, so those in the source folder's own path are turned too.
    std::string path = "Z:" + std::string(VANTRELL_SOURCE_DIR) + "/" + relative;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

// The form's pause after a done run, as the dialogs write it down.
const std::string CompletionPause = "pause " + std::to_string(form::TMainForm::CompletionPauseMs);

// Gives each test a fresh window that is shown, activated and has an empty message queue. A test
// queues its answers in dialogs_ (files, folders, passwords, yes or no), sets off a command, and
// then compares dialogs_.events with the boxes it expects in order. Commands and clicks are sent
// rather than posted, so a run is over when the helper returns.
class WindowSuite : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<TfrmMain>(dialogs_);
        ShowWindow(Main(), SW_SHOW);
        // Activation is sent by hand so that it does not depend on the screen the test runs on.
        // The hint panel stays empty until the window has been activated (WindowBeforeActivation
        // checks that), so the hint tests would fail without this line.
        SendMessageW(Main(), WM_ACTIVATE, WA_ACTIVE, 0);
        Pump();
    }

    void TearDown() override
    {
        // The window goes first and the queue is emptied after it, so messages left by its
        // destruction do not reach the next test's window. Pump therefore has to work with a null
        // window_.
        window_.reset();
        Pump();
    }

    HWND Main() const { return window_->Handle(); }
    HWND Control(WORD id) const { return window_->Control(id); }
    // Turns a length at 96 dpi into the window's current scale. MulDiv rounds to the nearest whole
    // number, so 529 at 144 dpi is 793.5 and becomes 794.
    int Px(int pixels) const { return MulDiv(pixels, window_->Dpi(), 96); }

    // Handles what is queued now and returns as soon as the queue is empty, where a real message
    // loop would wait. PreTranslate gets each message first, and a true answer means the message
    // is used up and must not be dispatched again.
    void Pump()
    {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A quit message is dropped: closing the window must end neither this loop early nor a
            // loop in a later test on the same thread.
            if (message.message == WM_QUIT)
                continue;
            if (!window_ || !window_->PreTranslate(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }

    // A zero high word and a zero lParam are how Windows marks a WM_COMMAND that comes from a
    // menu. Because it is sent, the call returns after the handler has finished, pause and
    // scripted boxes included.
    void Command(WORD command) { SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(command, 0), 0); }
    // The number of a menu table item, by its name.
    WORD Item(const char* name) const { return window_->MenuCommand(name); }
    // BM_CLICK makes the button go through its own press and release and notify its parent, so the
    // test covers the button's wiring and not just the command behind it.
    void Click(WORD button) { SendMessageW(Control(button), BM_CLICK, 0, 0); }

    // A key as the message loop meets it, with Ctrl or Alt held in the thread's key state.
    void Key(UINT key, bool ctrl, bool alt)
    {
        BYTE state[256] = {};
        GetKeyboardState(state);
        BYTE held[256];
        std::copy(std::begin(state), std::end(state), std::begin(held));
        // Both the general code and the left-hand code are set, since code that reads the key
        // state may ask for either. A modifier that was not asked for is cleared, so a real key
        // held down on the machine cannot change the test.
        held[VK_CONTROL] = held[VK_LCONTROL] = ctrl ? 0x80 : 0;
        held[VK_MENU] = held[VK_LMENU] = alt ? 0x80 : 0;
        SetKeyboardState(held);
        // Keys go to the control with the focus, as from a keyboard. When this thread has no focus
        // window, the main window takes them, because a message posted to a null window would
        // reach no window procedure.
        HWND focus = GetFocus() != nullptr ? GetFocus() : Main();
        const UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
        // With Alt down Windows sends the WM_SYSKEY messages and sets bit 29 of lParam. On the
        // release, bits 30 and 31 say that the key was down before and is now going up.
        const LPARAM flags = 1 | (alt ? (1 << 29) : 0);
        PostMessageW(focus, down, key, flags);
        PostMessageW(focus, alt ? WM_SYSKEYUP : WM_KEYUP, key, flags | (1u << 30) | (1u << 31));
        // The queue must be worked off before the old key state comes back. Shortcuts and
        // character translation look at the modifiers while a message is handled, so restoring
        // first would turn Ctrl+E into a plain E.
        Pump();
        SetKeyboardState(state);
    }

    std::vector<std::string> List(WORD id) const
    {
        std::vector<std::string> entries;
        HWND list = Control(id);
        const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence the extra
            // character. Narrow is then given c_str(), which stops at the first zero, so the spare
            // room does not end up in the entry.
            std::wstring text(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
            SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            entries.push_back(Narrow(text.c_str()));
        }
        return entries;
    }

    std::string Panel(int index) const
    {
        HWND bar = Control(idSB1);
        // The low word of the answer is the text length and the high word is the way the panel is
        // drawn. Without LOWORD a panel with a special drawing style would ask for a far too large
        // buffer.
        std::wstring text(static_cast<size_t>(LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, index, 0))) + 1, L'\0');
        SendMessageW(bar, SB_GETTEXTW, index, reinterpret_cast<LPARAM>(text.data()));
        return Narrow(text.c_str());
    }

    // Range and position are compared as one value, so a test such as Gauge() == {0, 4, 0} catches
    // a wrong range as well as a wrong position.
    struct TGauge {
        int min, max, position;
        bool operator==(const TGauge&) const = default;
    };
    TGauge Gauge() const
    {
        HWND gauge = Control(idGauge1);
        // PBM_GETRANGE gives the low limit for TRUE and the high limit for FALSE, which is why the
        // same message is sent twice.
        return {static_cast<int>(SendMessageW(gauge, PBM_GETRANGE, TRUE, 0)),
                static_cast<int>(SendMessageW(gauge, PBM_GETRANGE, FALSE, 0)),
                static_cast<int>(SendMessageW(gauge, PBM_GETPOS, 0, 0))};
    }

    RECT ClientRectOf(HWND control) const
    {
        RECT rect{};
        GetWindowRect(control, &rect);
        // The rectangle is converted as two points, its top left and bottom right corners, from
        // screen coordinates to the main window's client area. The answer is relative to the main
        // window even for a control that stands inside a group box.
        MapWindowPoints(nullptr, Main(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    // Queues one answer for the file dialog and presses the button that opens it. The whole vector
    // is a single answer, and an empty one plays the part of Cancel. The dialog is also written
    // into events, so tests that compare events clear them after this call.
    void ChooseFiles(std::vector<std::string> paths)
    {
        dialogs_.nextFiles.push_back(std::move(paths));
        Click(idBitBtn1);
    }

    test::TScriptedDialogs dialogs_;
    std::unique_ptr<TfrmMain> window_;
};


TEST_F(WindowSuite, StartsAtItsClientSizeWithEveryControlInPlaceAndItsCaptions)
{
    EXPECT_EQ(Text(Main()), "Vantrell Ver. 1.10");
    RECT client{};
    GetClientRect(Main(), &client);
    EXPECT_EQ(client.right, Px(529));
    EXPECT_EQ(client.bottom, Px(380));
    const LONG style = GetWindowLongW(Main(), GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    // The window keeps a fixed size: it can be minimised, but has neither a maximise box nor a
    // frame to drag.
    EXPECT_FALSE(style & (WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_NE(GetMenu(Main()), nullptr);

    // Places are in pixels at 96 dpi, measured from the main window's client area. The lists and
    // buttons that stand inside the group boxes are measured from there too: the first list is at
    // 17, 101 and not at 9, 16 within its box.
    const struct {
        WORD id;
        int left, top, width, height;
        const char* text;
    } controls[] = {
        {idBitBtn1, 8, 56, 249, 22, "选择要加密解密的文件(A)..."},
        {idGroupBox1, 8, 85, 249, 244, "要加密解密的文件："},
        {idFileListBox1, 17, 101, 232, 193, ""},
        {idButton1, 16, 301, 90, 22, "加密(&E)"},
        {idButton2, 112, 301, 90, 22, "解密(&U)"},
        {idGroupBox2, 272, 56, 249, 273, "完成操作的文件："},
        {idFileListBox2, 280, 72, 233, 222, ""},
        {idButton3, 280, 300, 90, 22, "浏览(&V)"},
        {idButton4, 376, 300, 90, 22, "编辑(&D)"},
        {idGauge1, 8, 336, 513, 17, "进度"},
    };
    for (const auto& control : controls) {
        SCOPED_TRACE(control.text);
        const RECT rect = ClientRectOf(Control(control.id));
        EXPECT_EQ(rect.left, Px(control.left));
        EXPECT_EQ(rect.top, Px(control.top));
        EXPECT_EQ(rect.right - rect.left, Px(control.width));
        EXPECT_EQ(rect.bottom - rect.top, Px(control.height));
        EXPECT_EQ(Text(Control(control.id)), control.text);
    }

    // The status bar along the bottom: "Vantrell" centred in 100 pixels, the hint panel empty to the right edge.
    const RECT bar = ClientRectOf(Control(idSB1));
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_EQ(bar.right - bar.left, client.right);
    int parts[2] = {};
    // SB_GETPARTS returns the number of panels and fills in their right edges. An edge of -1 means
    // the panel runs to the end of the bar. The check is an ASSERT because the edges mean nothing
    // if the count is wrong.
    ASSERT_EQ(SendMessageW(Control(idSB1), SB_GETPARTS, 2, reinterpret_cast<LPARAM>(parts)), 2);
    EXPECT_EQ(parts[0], Px(100));
    EXPECT_EQ(parts[1], -1);
    // A leading tab in a status bar text centres it in its panel, so the tab belongs to the
    // expected text.
    EXPECT_EQ(Panel(0), "\tVantrell");
    EXPECT_EQ(Panel(1), "");
    EXPECT_TRUE(List(idFileListBox1).empty());
    EXPECT_TRUE(List(idFileListBox2).empty());
    EXPECT_EQ(Gauge(), (TGauge{0, 100, 0}));
}

TEST_F(WindowSuite, AnotherScreenScaleScalesTheWindowAndEveryControl)
{
    // The figures below are worked out for a step from 96 to 144 dpi, so a window that starts at
    // another scale has to stop the test here.
    ASSERT_EQ(window_->Dpi(), 96);
    RECT suggested{};
    GetWindowRect(Main(), &suggested);
    // The suggested rectangle is the window's present one, unscaled, so the larger client area
    // must come from the window's own reckoning. At one and a half times, 529 gives 793.5 and so
    // 794, 380 gives 570, and the second list's width of 233 gives 349.5 and so 350.
    SendMessageW(Main(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    RECT client{};
    GetClientRect(Main(), &client);
    EXPECT_EQ(client.right, 794);
    EXPECT_EQ(client.bottom, 570);
    const RECT list = ClientRectOf(Control(idFileListBox2));
    EXPECT_EQ(list.left, 420);
    EXPECT_EQ(list.top, 108);
    EXPECT_EQ(list.right - list.left, 350);
    int parts[2] = {};
    SendMessageW(Control(idSB1), SB_GETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    EXPECT_EQ(parts[0], 150);
    EXPECT_EQ(ClientRectOf(Control(idSB1)).bottom, 570);
}

TEST_F(WindowSuite, TabGoesThroughTheButtonsAndListsInOrder)
{
    const WORD order[] = {idBitBtn1, idFileListBox1, idButton1, idButton2, idFileListBox2, idButton3, idButton4};
    HWND at = Control(order[0]);
    // Seven controls take seven steps, the last one to prove that the order is a ring: at i = 7
    // the remainder is 0, and Tab from the last button must come back to the first.
    for (size_t i = 1; i < std::size(order) + 1; ++i) {
        at = GetNextDlgTabItem(Main(), at, FALSE);
        EXPECT_EQ(GetDlgCtrlID(at), order[i % std::size(order)]) << "after the control at " << i - 1;
    }
}

TEST_F(WindowSuite, MenuHoldsItsItemsShortcutsAndTheAddedItemsAtTheEndOfOperate)
{
    HMENU bar = GetMenu(Main());
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    EXPECT_EQ(MenuString(bar, 0), "文件(&F)");
    EXPECT_EQ(MenuString(bar, 1), "操作(&O)");
    EXPECT_EQ(MenuString(bar, 2), "帮助(&H)");

    // Turns a menu into lines that can be compared at once: "-" for a separator, " >" after an
    // item that opens a submenu, " [checked]" after one with a mark. Separators are dealt with
    // first, as they have no text and are left out of the owner-drawn check.
    const auto items = [](HMENU menu) {
        std::vector<std::string> lines;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STATE;
            GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
            if (info.fType & MFT_SEPARATOR) {
                lines.push_back("-");
                continue;
            }
            std::string line = MenuString(menu, i);
            if (info.hSubMenu != nullptr)
                line += " >";
            if (info.fState & MFS_CHECKED)
                line += " [checked]";
            EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << line;
            lines.push_back(line);
        }
        return lines;
    };
    // The items named here, then whatever the menu table adds after them, drawn the same way.
    const auto andLater = [](std::vector<std::string> listed, std::span<const form::TMenuItem> table) {
        // Starts at the first table entry that the test does not name and writes it in the form
        // that items() produces. New entries at the end of a menu therefore pass without a change
        // here, while one put in between, moved or renamed makes the comparison fail. Marks come
        // from checkedAtStart, so for these later entries the state at start is expected.
        for (size_t i = listed.size(); i < table.size(); ++i) {
            const form::TMenuItem& item = table[i];
            const std::string shortcut = form::ShortcutText(item.shortcut);
            listed.push_back(item.kind == form::TItemKind::Separator
                                 ? "-"
                                 : std::string(item.caption) + (shortcut.empty() ? "" : "\t" + shortcut) +
                                       (item.kind == form::TItemKind::Submenu ? " >" : "") +
                                       (item.checkedAtStart ? " [checked]" : ""));
        }
        return listed;
    };
    const std::span<const form::TMenu> table = form::MainMenu();
    EXPECT_EQ(items(GetSubMenu(bar, 0)),
              andLater({"选择文件(&A)...\tCtrl+O", "-", "退出(&X)\tAlt+X", "-", "选择文件夹(&D)...\tCtrl+D"},
                       table[0].items));
    EXPECT_EQ(items(GetSubMenu(bar, 1)),
              andLater({"加密(&E)\tCtrl+E", "解密(&U)\tCtrl+U", "-", "新式页面(&M)", "默认字符集(&C) >",
                        "加密页面(需要密码)(&L)", "-", "检查页面(&K)"},
                       table[1].items));
    // Positions count from zero and include separators: encrypt 0, decrypt 1, separator 2, modern
    // page 3, character set 4. The table is indexed in the same way.
    EXPECT_EQ(items(GetSubMenu(GetSubMenu(bar, 1), 4)),
              andLater({"GBK 简体中文(&G) [checked]", "Big5 繁体中文(&B)", "Shift_JIS 日文(&S)",
                        "其他（无双字节字符）(&N)"},
                       table[1].items[4].items));
    EXPECT_EQ(items(GetSubMenu(bar, 2)), andLater({"帮助文档(&H)...\tF1", "-", "关于(&A)..."}, table[2].items));

    // Each added item is a choice the next run takes.
    Command(window_->MenuCommand("mnuOperateM1"));
    Command(window_->MenuCommand("mnuCharsetB1"));
    // The modern page item has gained a mark, and in the character set submenu the mark has moved
    // from GBK to Big5: the sets exclude one another, so choosing one must clear the other.
    EXPECT_EQ(items(GetSubMenu(bar, 1)),
              andLater({"加密(&E)\tCtrl+E", "解密(&U)\tCtrl+U", "-", "新式页面(&M) [checked]", "默认字符集(&C) >",
                        "加密页面(需要密码)(&L)", "-", "检查页面(&K)"},
                       table[1].items));
    EXPECT_EQ(items(GetSubMenu(GetSubMenu(bar, 1), 4)),
              andLater({"GBK 简体中文(&G)", "Big5 繁体中文(&B) [checked]", "Shift_JIS 日文(&S)",
                        "其他（无双字节字符）(&N)"},
                       table[1].items[4].items));
}

TEST_F(WindowSuite, OwnerDrawnItemsAreMeasuredWithRoomForTheirPictures)
{
    HMENU operate = GetSubMenu(GetMenu(Main()), 1);
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    // The item's data is read from the real menu and handed back in the measure request, as
    // Windows does when it asks. The window may need it to find which item is meant, so made-up
    // data would not do.
    ASSERT_TRUE(GetMenuItemInfoW(operate, 0, TRUE, &info));
    MEASUREITEMSTRUCT item{};
    item.CtlType = ODT_MENU;
    item.itemID = Item("mnuOperateE1");
    item.itemData = info.dwItemData;
    SendMessageW(Main(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
    // The item must be at least 24 pixels high at 96 dpi, and wider than that, since its text
    // stands beside the picture.
    EXPECT_GE(item.itemHeight, static_cast<UINT>(Px(24)));
    EXPECT_GT(item.itemWidth, static_cast<UINT>(Px(24)));
}

TEST_F(WindowSuite, HintPanelFollowsTheMenuSelectionAndThePointer)
{
    HMENU bar = GetMenu(Main());
    HMENU file = GetSubMenu(bar, 0);
    // Plays one move of the menu selection and returns what the hint panel shows after it. For an
    // ordinary item the low word is its command number; with MF_POPUP it is the position within
    // the menu given.
    const auto select = [&](WORD item, WORD flags, HMENU menu) {
        SendMessageW(Main(), WM_MENUSELECT, MAKEWPARAM(item, flags), reinterpret_cast<LPARAM>(menu));
        return Panel(1);
    };
    EXPECT_EQ(select(Item("mnuFileExit1"), MF_OWNERDRAW, file), "退出 Vantrell。");
    EXPECT_EQ(select(0, MF_POPUP | MF_HILITE, bar), "");  // the title 文件(&F)
    EXPECT_EQ(select(Item("mnuFileAdd1"), MF_OWNERDRAW, file), "选择您要加密或解密的一个或多个文件。");
    // A separator and a menu title have no hint, and the one shown before must be cleared. That is
    // why each of these cases follows an item that did show a text.
    EXPECT_EQ(select(0, MF_SEPARATOR | MF_OWNERDRAW, file), "");
    EXPECT_EQ(select(Item("mnuOperateE1"), MF_OWNERDRAW, GetSubMenu(bar, 1)), "加密文件列表中的所有文件。");
    EXPECT_EQ(select(Item("mnuHelpAbout1"), MF_OWNERDRAW, GetSubMenu(bar, 2)), "关于 Vantrell 的信息。");
    EXPECT_EQ(select(4, MF_POPUP | MF_OWNERDRAW, GetSubMenu(bar, 1)),
              "页面既未声明字符集又不是 UTF-8 时，加密按此字符集保持双字节字符完整。");
    // Flags of 0xFFFF with no menu are what Windows sends when a menu closes.
    EXPECT_EQ(select(0xFFFF, 0xFFFF, nullptr), "");  // the menu closed

    // The pointer over a button shows its hint; over a list, or leaving the button, nothing.
    SendMessageW(Control(idButton3), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(Panel(1), "使用 IE 浏览您在文件列表中选中的文件。");
    // WM_SETCURSOR names the window under the pointer in wParam, with the hit test and the mouse
    // message in lParam. The main window receives it for its children too, and so learns that the
    // pointer has moved on to a control without a hint.
    SendMessageW(Main(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Control(idFileListBox2)), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(Panel(1), "");
    SendMessageW(Control(idButton4), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(Panel(1), "使用 记事本 编辑您在文件列表中选中的文件。");
    SendMessageW(Control(idButton4), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(Panel(1), "");
    SendMessageW(Control(idBitBtn1), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(Panel(1), "选择您要加密或解密的一个或多个文件。");
    SendMessageW(Main(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Main()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(Panel(1), "");
}

TEST(WindowBeforeActivation, ShowsNoHint)
{
    // The window is made here and not by the fixture, whose SetUp would activate it. The same menu
    // message puts "退出 Vantrell。" in the panel of an activated window, so the empty text comes
    // from the missing activation alone.
    test::TScriptedDialogs dialogs;
    TfrmMain window(dialogs);
    SendMessageW(window.Handle(), WM_MENUSELECT, MAKEWPARAM(window.MenuCommand("mnuFileExit1"), MF_OWNERDRAW),
                 reinterpret_cast<LPARAM>(GetSubMenu(GetMenu(window.Handle()), 0)));
    wchar_t text[64] = {};
    SendMessageW(window.Control(idSB1), SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"");
}

// Every item of the menu table, checks and choices too, on a window of its own: what the form does for it reaches
// this window.
TEST(WindowMenuTable, EveryItemIsWired)
{
    TWindowsTempDir temp;
    // The help command opens a file only when the current folder holds Help.chm. Without this file
    // and the change of folder below, the help item would leave no event and look as if it were
    // not wired.
    PutFile(temp / "Help.chm", "ITSF");
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    SetCurrentDirectoryW(Wide(temp.Path()).c_str());
    int items = 0;
    // The function calls itself for submenus, so it is held in a std::function that it can capture
    // by reference. A submenu's title and a separator carry no command and are not counted.
    const std::function<void(std::span<const form::TMenuItem>)> walk = [&](std::span<const form::TMenuItem> menu) {
        for (const form::TMenuItem& item : menu) {
            if (item.kind == form::TItemKind::Submenu)
                walk(item.items);
            if (item.kind == form::TItemKind::Submenu || item.kind == form::TItemKind::Separator)
                continue;
            SCOPED_TRACE(std::string(item.name));
            ++items;
            // Each item gets new dialogs and a new window, so the effect of one item cannot be
            // taken for that of the next, and an exit item can close its window without ending the
            // walk.
            test::TScriptedDialogs dialogs;
            TfrmMain window(dialogs);
            const WORD id = window.MenuCommand(item.name);
            ASSERT_NE(id, 0);
            SendMessageW(window.Handle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
            // The table of expected effects says where to look for a command: in the first
            // recorded event, in the item's check mark, in the closed window or in the about box.
            // For events only the beginning is compared, as the rest may hold paths.
            const test::TCommandEffect effect = test::ExpectedEffect(item.command);
            switch (effect.seen) {
            case test::TSeen::Event:
                ASSERT_FALSE(dialogs.events.empty());
                EXPECT_THAT(dialogs.events.front(), ::testing::StartsWith(std::string(effect.event)));
                break;
            case test::TSeen::CheckMark:
                EXPECT_NE(GetMenuState(GetMenu(window.Handle()), id, MF_BYCOMMAND) & MF_CHECKED, 0u);
                break;
            case test::TSeen::Closed:
                EXPECT_EQ(window.Handle(), nullptr);
                break;
            case test::TSeen::AboutBox:
                EXPECT_TRUE(IsWindowVisible(window.AboutBox().Handle()));
                break;
            }
        }
    };
    for (const form::TMenu& menu : form::MainMenu())
        walk(menu.items);
    // Restored while the temporary folder still exists: Windows does not remove a folder that is a
    // process's current one, and later tests expect their own.
    SetCurrentDirectoryW(before);
    // Guards against an empty table, with which the loop would check nothing and pass.
    EXPECT_GT(items, 0);
}

TEST_F(WindowSuite, EmptyInputListGivesEachCommandsMessageFromMenuButtonAndKeys)
{
    // Each command is reached in four ways: menu, button, Ctrl with the letter and Alt with the
    // letter. That makes four equal messages for encrypt and then four for decrypt.
    Command(Item("mnuOperateE1"));
    Click(idButton1);
    Key('E', true, false);
    Key('E', false, true);
    Command(Item("mnuOperateU1"));
    Click(idButton2);
    Key('U', true, false);
    Key('U', false, true);
    const std::string encrypt = "message|Vantrell|请先选择选择要加密的文件。|question";
    const std::string decrypt = "message|Vantrell|请先选择选择要解密的文件。|question";
    EXPECT_THAT(dialogs_.events, ElementsAre(encrypt, encrypt, encrypt, encrypt, decrypt, decrypt, decrypt, decrypt));
    // The range is still the 0 to 100 of the start, so the run was refused before it set the gauge
    // to the number of files.
    EXPECT_EQ(Gauge(), (TGauge{0, 100, 0}));
}

TEST_F(WindowSuite, NoFolderChosenTellsSoAndTouchesNothing)
{
    TWindowsTempDir temp;
    PutFile(temp / "a.htm", "a");
    ChooseFiles({temp / "a.htm"});
    dialogs_.events.clear();
    // An empty path is how the scripted folder dialog says that no folder was chosen.
    dialogs_.nextFolders = {""};
    Command(Item("mnuOperateU1"));
    EXPECT_THAT(dialogs_.events,
                ElementsAre("folder|请选择保存目录：", "message|Vantrell|您必须选择一个输出目录。|question"));
    EXPECT_EQ(Gauge(), (TGauge{0, 100, 0}));
    EXPECT_TRUE(List(idFileListBox2).empty());
}

TEST_F(WindowSuite, ChoosingFilesReplacesTheInputListAndFitsItsExtent)
{
    ChooseFiles({"C:\\a\\one.htm", "C:\\a\\a much longer name of a page.htm", "C:\\a\\two.htm"});
    EXPECT_THAT(List(idFileListBox1),
                ElementsAre("C:\\a\\one.htm", "C:\\a\\a much longer name of a page.htm", "C:\\a\\two.htm"));
    // The widest entry in the list's own font, plus 15.
    HWND list = Control(idFileListBox1);
    HDC dc = GetDC(list);
    // A new device context holds the system font, so the list's own font has to be selected or the
    // width measured would be that of other letters. The old font goes back before the context is
    // released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    SIZE widest{};
    const std::wstring longest = L"C:\\a\\a much longer name of a page.htm";
    GetTextExtentPoint32W(dc, longest.c_str(), static_cast<int>(longest.size()), &widest);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    EXPECT_EQ(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), widest.cx + 15);

    // The dialog starts at the first file of the last confirmed choice; a second choice replaces, Cancel empties.
    ChooseFiles({"D:\\b.htm"});
    EXPECT_THAT(List(idFileListBox1), ElementsAre("D:\\b.htm"));
    ChooseFiles({});
    EXPECT_TRUE(List(idFileListBox1).empty());
    EXPECT_EQ(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), 0);
    Key('O', true, false);
    std::vector<std::string> startPlaces;
    for (const auto& request : dialogs_.openRequests)
        startPlaces.push_back(request.startAt);
    // Each request starts at the first file of the last choice that was confirmed. The first has
    // none; the second starts at one.htm from the three files; the third at D:\b.htm; the fourth
    // still at D:\b.htm, because the cancelled choice between them emptied the list but left the
    // starting place alone.
    EXPECT_THAT(startPlaces, ElementsAre("", "C:\\a\\one.htm", "D:\\b.htm", "D:\\b.htm"));
    EXPECT_EQ(dialogs_.events.back(), "open|HTML 文件(*.HTM,*.HTML)|*.HTM;*.HTML|所有文件(*.*)|*.*|D:\\b.htm");
    // A typed name of a file that does not exist stays in the list as it was given.
    ChooseFiles({"C:\\nowhere\\missing.htm"});
    EXPECT_THAT(List(idFileListBox1), ElementsAre("C:\\nowhere\\missing.htm"));
}

TEST(ChosenNames, JoinTheFolderAndEachNameAsTheDialogGivesThem)
{
    const struct {
        std::vector<std::wstring> parts;
        std::vector<std::wstring> paths;
    } cases[] = {
        {{}, {}},
        {{L"C:\\one\\a.htm"}, {L"C:\\one\\a.htm"}},
        {{L"C:\\one", L"a.htm", L"b c.htm"}, {L"C:\\one\\a.htm", L"C:\\one\\b c.htm"}},
        {{L"C:\\", L"a.htm", L"b.htm"}, {L"C:\\a.htm", L"C:\\b.htm"}},
        {{L"C:\\one", L"\\\\server\\x.htm", L"D:\\y.htm", L"D:z"}, {L"\\\\server\\x.htm", L"D:\\y.htm", L"C:\\one\\D:z"}},
        {{L"C:\\一", L"页.htm"}, {L"C:\\一\\页.htm"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinChosenNames(c.parts), c.paths);
}

// The companion run on the same inputs, for the bytes the window must write too.
void RunCompanion(const std::vector<std::string>& args)
{
    const test::TRunResult result = test::RunProgram(test::CompanionPath(), args);
    // An ASSERT leaves only this function and not the test that called it. After a failed
    // companion run the caller goes on, and its comparisons of the written files fail as well.
    ASSERT_FALSE(result.timedOut);
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(WindowSuite, RunWritesTheCompanionsBytesListsEachOutputAndStepsTheGauge)
{
    TWindowsTempDir temp;
    MakeFolder(temp / "window");
    MakeFolder(temp / "companion");
    MakeFolder(temp / "in");
    // Two double-byte GBK characters in a page that declares no character set, then a bare LF, a
    // lone CR and CR LF pairs, so that differences in handling either would show in the bytes.
    PutFile(temp / "in\\gbk.htm", "<p>\xC4\xE3\xBA\xC3 a+b=c%</p>\na\rb\r\n\r\n");
    const std::vector<std::string> inputs = {
        SourcePath("tests/page/fixtures/worked-example.txt"), SourcePath("resources/sample/hello.htm"),
        SourcePath("help/pages/index.html"), temp / "in\\gbk.htm"};
    const std::vector<std::string> names = {"worked-example.txt", "hello.htm", "index.html", "gbk.htm"};

    std::vector<TGauge> atPause;
    // The full gauge can be seen only during the pause at the end of a run, so it is recorded from
    // inside the pause. Afterwards the position is 0 again while the range keeps its 4 files.
    dialogs_.onPause = [&] { atPause.push_back(Gauge()); };
    ChooseFiles(inputs);
    dialogs_.events.clear();
    dialogs_.nextFolders = {temp / "window"};
    Key('E', true, false);

    std::vector<std::string> listed;
    for (const std::string& name : names)
        listed.push_back(temp / "window\\" + name);
    EXPECT_THAT(List(idFileListBox2), ElementsAreArray(listed));
    EXPECT_THAT(dialogs_.events, ElementsAre("folder|请选择保存目录：", CompletionPause));
    EXPECT_THAT(atPause, ElementsAre(TGauge{0, 4, 4}));
    EXPECT_EQ(Gauge(), (TGauge{0, 4, 0}));

    std::vector<std::string> args = {"encrypt", "--quiet", "--force", "-o", temp / "companion"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    RunCompanion(args);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetFile(temp / "window\\" + name), GetFile(temp / "companion\\" + name));
    }

    // Decrypt the pages back, the modern layout and another set for undeclared pages: the companion's bytes again.
    MakeFolder(temp / "window-back");
    MakeFolder(temp / "companion-back");
    std::vector<std::string> pages;
    for (const std::string& name : names)
        pages.push_back(temp / "companion\\" + name);
    // Both programs decrypt the companion's encrypted files, so a difference found afterwards
    // comes from decrypting and not from the step before.
    ChooseFiles(pages);
    dialogs_.nextFolders = {temp / "window-back"};
    Click(idButton2);
    args = {"decrypt", "--quiet", "-o", temp / "companion-back"};
    args.insert(args.end(), pages.begin(), pages.end());
    RunCompanion(args);

    MakeFolder(temp / "window-modern");
    MakeFolder(temp / "companion-modern");
    // Set only now, since these choices stay in force for later runs: the classic encryption above
    // had to be done before.
    Command(window_->MenuCommand("mnuOperateM1"));
    Command(window_->MenuCommand("mnuCharsetB1"));
    ChooseFiles(inputs);
    dialogs_.nextFolders = {temp / "window-modern"};
    Command(Item("mnuOperateE1"));
    args = {"encrypt", "--quiet", "--force", "--layout", "modern", "--charset", "big5", "-o", temp / "companion-modern"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    RunCompanion(args);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetFile(temp / "window-back\\" + name), GetFile(temp / "companion-back\\" + name));
        EXPECT_EQ(GetFile(temp / "window-modern\\" + name), GetFile(temp / "companion-modern\\" + name));
        // The modern output must also differ from the classic one. Without this check, a window
        // and a companion that both ignored the choice would still agree.
        EXPECT_NE(GetFile(temp / "window-modern\\" + name), GetFile(temp / "window\\" + name));
    }
    // The output list grows from run to run: three runs of four files leave twelve entries.
    EXPECT_EQ(List(idFileListBox2).size(), 3 * names.size());
}

// Every file under `root` by its path relative to it, with its bytes.
std::map<std::string, std::string> Tree(const std::string& root)
{
    std::map<std::string, std::string> files;
    const std::function<void(const std::string&)> walk = [&](const std::string& relative) {
        const std::string folder = relative.empty() ? root : root + "\\" + relative;
        WIN32_FIND_DATAW found{};
        HANDLE find = FindFirstFileW(Wide(folder + "\\*").c_str(), &found);
        // A folder that cannot be opened adds nothing, so a missing root gives an empty map. Two
        // missing trees would compare equal, which is why a caller should also check for files it
        // knows must be there.
        if (find == INVALID_HANDLE_VALUE)
            return;
        do {
            const std::string name = Narrow(found.cFileName);
            // Every folder lists itself and its parent under these names; following them would
            // never come to an end.
            if (name == "." || name == "..")
                continue;
            const std::string path = relative.empty() ? name : relative + "\\" + name;
            // Folders are walked but not recorded, so two trees that differ only in an empty
            // folder count as equal.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                walk(path);
            else
                files[path] = GetFile(root + "\\" + path);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    };
    walk({});
    return files;
}

// WM_DROPFILES as a file manager sends it: an HDROP holding DROPFILES and the wide names, each ended by a zero and
// the list by one more. The window frees it.
void DropOn(HWND target, const std::vector<std::string>& paths)
{
    std::wstring names;
    // For the paths a and b the block reads a, zero, b, zero, zero. The last zero ends the list;
    // without it a reader would run on past the names.
    for (const std::string& path : paths)
        names += Wide(path) + L'\0';
    names += L'\0';
    // GHND gives movable memory filled with zeros, so the fields of DROPFILES that are not set
    // below, the drop point among them, are zero. The names take two bytes a character, hence the
    // factor.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    ASSERT_NE(memory, nullptr);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // Tells where the names begin, counted in bytes from the start of the structure. The copy
    // below must put them at that same place.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<BYTE*>(drop) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    SendMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

TEST_F(WindowSuite, ChosenAndDroppedFoldersAndFilesWriteTheCompanionsTree)
{
    // A site with a subfolder, a file that is no page, a version-control folder and a hidden one that belongs to
    // the site; a second folder; two loose pages, one with a Chinese name.
    TWindowsTempDir temp;
    for (const char* folder : {"in", "in\\site", "in\\site\\sub", "in\\site\\sub\\deeper", "in\\site\\.git",
                               "in\\site\\.well-known", "in\\more", "out", "cli-out"})
        MakeFolder(temp / folder);
    PutFile(temp / "in\\site\\index.htm", "<html><body><p>\xCA\xD7\xD2\xB3</p></body></html>\r\n");
    PutFile(temp / "in\\site\\sub\\page.HTML", "<script>var a = \"</p>\";</script>\r\n");
    PutFile(temp / "in\\site\\sub\\deeper\\last.xhtml", "<?xml version=\"1.0\"?><p>x</p>");
    PutFile(temp / "in\\site\\style.css", "p { color: red }\n");
    // The length is passed because the last of the ten bytes is a zero, which a plain C string
    // would lose. The file stands for content that must be copied and not treated as text.
    PutFile(temp / "in\\site\\logo.bin", std::string("\x89PNG\r\n\x1a\n\xff\x00", 10));
    PutFile(temp / "in\\site\\.git\\config", "[core]\n");
    PutFile(temp / "in\\site\\.well-known\\security.txt", "Contact: x\n");
    PutFile(temp / "in\\more\\a.htm", "<p>more</p>");
    PutFile(temp / "in\\x.htm", "<p>x</p>");
    PutFile(temp / "in\\页面.html", "<p>\xD2\xB3</p>");
    const std::string site = temp / "in\\site";
    const std::string more = temp / "in\\more";
    const std::string pageX = temp / "in\\x.htm";
    const std::string pageY = temp / "in\\页面.html";

    dialogs_.nextFolderChoices = {{site}};
    Key('D', true, false);
    EXPECT_THAT(dialogs_.events, ElementsAre("folders|请选择要加密解密的文件夹："));
    DropOn(Control(idFileListBox1), {more, pageX, pageY});
    DropOn(Control(idFileListBox1), {pageX});  // listed once
    EXPECT_THAT(List(idFileListBox1), ElementsAre(site, more, pageX, pageY));

    dialogs_.events.clear();
    dialogs_.nextFolders = {temp / "out"};
    Command(Item("mnuOperateE1"));
    EXPECT_THAT(dialogs_.events, ElementsAre("folder|请选择保存目录：", CompletionPause));
    RunCompanion({"encrypt", "--quiet", "-r", "-o", temp / "cli-out", site, more, pageX, pageY});

    const auto written = Tree(temp / "out");
    EXPECT_EQ(written, Tree(temp / "cli-out"));
    // The path has no "site" in front: what a chosen folder holds goes straight into the output
    // folder with its subfolders kept. The counts also make sure that the two equal trees are not
    // both empty.
    EXPECT_EQ(written.count("sub\\deeper\\last.xhtml"), 1u);
    EXPECT_EQ(written.count(".well-known\\security.txt"), 1u);
    EXPECT_EQ(written.count(".git\\config"), 0u);
    EXPECT_EQ(written.count("页面.html"), 1u);
    ASSERT_EQ(written.count("index.htm"), 1u);
    // The page must have been changed, as a plain copy of the site would pass the checks on names.
    EXPECT_NE(written.at("index.htm"), GetFile(site + "\\index.htm"));
    // Every file written is listed, the copies too.
    std::vector<std::string> listed;
    for (const auto& [path, bytes] : written)
        listed.push_back(temp / "out\\" + path);
    // The map is sorted by path while the list follows the order of the run, so the entries are
    // compared without regard to order.
    EXPECT_THAT(List(idFileListBox2), ::testing::UnorderedElementsAreArray(listed));
    EXPECT_EQ(Gauge().position, 0);
}

TEST_F(WindowSuite, OverwriteQuestionYesReplacesNoKeepsAndBothAreListed)
{
    TWindowsTempDir temp;
    MakeFolder(temp / "out");
    for (const char* name : {"a.htm", "b.htm", "c.htm"})
        PutFile(temp / name, std::string("text of ") + name);
    PutFile(temp / "out\\a.htm", "old a");
    PutFile(temp / "out\\b.htm", "old b");
    PutFile(temp / "out\\c.htm", "old c");
    ChooseFiles({temp / "a.htm", temp / "b.htm", temp / "c.htm"});
    dialogs_.events.clear();
    dialogs_.nextFolders = {temp / "out"};
    // The answers are used up in the order of the questions: a.htm is replaced, b.htm kept, c.htm
    // replaced. The No in the middle shows that it counts for its own file and does not stop the
    // run.
    dialogs_.nextAnswers = {true, false, true};
    Command(Item("mnuOperateE1"));

    // The form's question, one for each file there already.
    const auto question = [](const std::string& path) {
        return "ask|Vantrell|" + form::TMainForm::OverwriteQuestion(path);
    };
    EXPECT_THAT(dialogs_.events,
                ElementsAre("folder|请选择保存目录：", question(temp / "out\\a.htm"), question(temp / "out\\b.htm"),
                            question(temp / "out\\c.htm"), CompletionPause));
    EXPECT_NE(GetFile(temp / "out\\a.htm"), "old a");
    EXPECT_EQ(GetFile(temp / "out\\b.htm"), "old b");
    EXPECT_NE(GetFile(temp / "out\\c.htm"), "old c");
    // The kept b.htm is listed as well, although the run wrote nothing to it, so it can be opened
    // from the list like the others.
    EXPECT_THAT(List(idFileListBox2), ElementsAre(temp / "out\\a.htm", temp / "out\\b.htm", temp / "out\\c.htm"));
}

TEST_F(WindowSuite, FailureStopsTheRunWithItsReportAndTheGaugeCountsOnFromThere)
{
    TWindowsTempDir temp;
    MakeFolder(temp / "out");
    PutFile(temp / "a.htm", "a");
    PutFile(temp / "c.htm", "c");
    ChooseFiles({temp / "a.htm", temp / "missing.htm", temp / "c.htm"});
    dialogs_.events.clear();
    dialogs_.nextFolders = {temp / "out"};
    Command(Item("mnuOperateE1"));
    EXPECT_THAT(dialogs_.events,
                ElementsAre("folder|请选择保存目录：",
                            "message|Vantrell|" + FailureReportText("Cannot open file " + (temp / "missing.htm")) +
                                "|error"));
    EXPECT_THAT(List(idFileListBox2), ElementsAre(temp / "out\\a.htm"));
    // The file after the missing one was not written: the run ends at the first failure and does
    // not skip over it.
    EXPECT_EQ(test::AttributesOf(temp / "out\\c.htm"), INVALID_FILE_ATTRIBUTES);
    // One of three files was done. After a failure there is neither the pause nor the return to 0
    // that a finished run has, and the next run meets the gauge as it stands here.
    EXPECT_EQ(Gauge(), (TGauge{0, 3, 1}));

    // The next run steps on from 1 within its own range of 2.
    ChooseFiles({temp / "a.htm", temp / "c.htm"});
    dialogs_.events.clear();
    dialogs_.nextFolders = {temp / "out"};
    // The failed run already wrote a.htm into this folder, so the second run asks one question
    // about it.
    dialogs_.nextAnswers = {true};
    std::vector<TGauge> atPause;
    dialogs_.onPause = [&] { atPause.push_back(Gauge()); };
    Command(Item("mnuOperateE1"));
    // Two files from 1 would lead to 3, but the new range ends at 2 and holds the position there.
    // The finished run then puts it back to 0, so what was left over does not reach a third run.
    EXPECT_THAT(atPause, ElementsAre(TGauge{0, 2, 2}));
    EXPECT_EQ(Gauge(), (TGauge{0, 2, 0}));
}

// A run of 201 items that fails at the second stops at 1, still 0%: the gauge control, which screen readers read
// and which is told only of new percentages during a run, still stands at 1 when the run is over.
TEST_F(WindowSuite, FailureBetweenTwoPercentagesLeavesTheControlAtTheGaugesStep)
{
    TWindowsTempDir temp;
    MakeFolder(temp / "out");
    PutFile(temp / "a.htm", "a");
    std::vector<std::string> files = {temp / "a.htm", temp / "missing.htm"};
    // With the two files above this makes 201. These names have no files behind them, which does
    // not matter because the run stops at the second entry.
    for (int i = 0; i < 199; ++i)
        files.push_back(temp / ("later" + std::to_string(i) + ".htm"));
    ChooseFiles(files);
    dialogs_.events.clear();
    dialogs_.nextFolders = {temp / "out"};
    Command(Item("mnuOperateE1"));
    EXPECT_THAT(List(idFileListBox2), ElementsAre(temp / "out\\a.htm"));
    EXPECT_EQ(Gauge(), (TGauge{0, 201, 1}));
}

// The locked layout's item unchecks 新式页面; Encrypt asks for the password twice (again after two entries that
// differ), Decrypt once, and the pages come back byte for byte.
TEST_F(WindowSuite, LockedLayoutAsksForThePasswordAndRoundTrips)
{
    TWindowsTempDir temp;
    MakeFolder(temp / "locked");
    MakeFolder(temp / "back");
    const std::string first = "<p>\xC4\xE3 first words</p>\r\n";
    // The text holds a zero byte, so its length of 11 is given: three for the tag, three for the
    // word, one for the zero and four for the closing tag. It shows that the locked layout brings
    // back bytes that a C string would cut off.
    const std::string second = std::string("<p>two\0</p>", 11);
    PutFile(temp / "a.htm", first);
    PutFile(temp / "b.htm", second);
    // The modern layout is switched on first so that choosing the locked one has something to
    // clear; the two marks must not stand together.
    Command(window_->MenuCommand("mnuOperateM1"));
    Command(window_->MenuCommand("mnuOperateL1"));
    HMENU bar = GetMenu(Main());
    EXPECT_EQ(GetMenuState(bar, window_->MenuCommand("mnuOperateM1"), MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_NE(GetMenuState(bar, window_->MenuCommand("mnuOperateL1"), MF_BYCOMMAND) & MF_CHECKED, 0u);

    ChooseFiles({temp / "a.htm", temp / "b.htm"});
    dialogs_.events.clear();
    dialogs_.nextFolders = {temp / "locked"};
    // The first pair differs and leads to the message and a second question, and the second pair
    // agrees and lets the run go on. The folder is asked for once, before the passwords.
    dialogs_.nextPasswords = {std::pair<std::string, std::string>("secret-1", "secret-2"),
                                 std::pair<std::string, std::string>("secret-1", "secret-1")};
    Command(Item("mnuOperateE1"));
    EXPECT_THAT(dialogs_.events, ElementsAre("folder|请选择保存目录：", "password twice",
                                             "message|Vantrell|两次输入的密码不同，请重新输入。|error", "password twice",
                                             CompletionPause));
    EXPECT_EQ(GetFile(temp / "locked\\a.htm").find("first words"), std::string::npos);

    ChooseFiles({temp / "locked\\a.htm", temp / "locked\\b.htm"});
    dialogs_.events.clear();
    dialogs_.nextFolders = {temp / "back"};
    // Decryption asks for a single entry, so the second half of the pair stays empty and must not
    // be compared with the first.
    dialogs_.nextPasswords = {std::pair<std::string, std::string>("secret-1", "")};
    Command(Item("mnuOperateU1"));
    EXPECT_THAT(dialogs_.events, ElementsAre("folder|请选择保存目录：", "password once", CompletionPause));
    EXPECT_EQ(GetFile(temp / "back\\a.htm"), first);
    EXPECT_EQ(GetFile(temp / "back\\b.htm"), second);
}

TEST_F(WindowSuite, ViewAndEditTellWhenNothingIsSelectedAndOpenTheSelectedPath)
{
    Click(idButton3);
    Key('V', false, true);
    Click(idButton4);
    Key('D', false, true);
    const std::string view = "message|Information|请在文件列表李选择一个要察看的文件。|information";
    const std::string edit = "message|Information|请在文件列表李选择一个要编辑的文件。|information";
    EXPECT_THAT(dialogs_.events, ElementsAre(view, view, edit, edit));

    TWindowsTempDir temp;
    // Spaces in both the folder and the file name show that the path reaches the browser and the
    // editor whole.
    MakeFolder(temp / "out put");
    PutFile(temp / "a b.htm", "a");
    PutFile(temp / "c.htm", "c");
    ChooseFiles({temp / "a b.htm", temp / "c.htm"});
    dialogs_.nextFolders = {temp / "out put"};
    Command(Item("mnuOperateE1"));
    dialogs_.events.clear();
    // Selected as the user does it: a click on the first row.
    HWND list = Control(idFileListBox2);
    // The point 5, 3 lies within the top row. A click goes through the list's own selection, which
    // setting the index by message would pass by.
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 3));
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(5, 3));
    Click(idButton3);
    Click(idButton4);
    EXPECT_THAT(dialogs_.events,
                ElementsAre("browse|" + (temp / "out put\\a b.htm"), "edit|" + (temp / "out put\\a b.htm")));
    EXPECT_EQ(SendMessageW(Control(idFileListBox2), LB_GETCURSEL, 0, 0), 0);
}

TEST_F(WindowSuite, F1OpensHelpChmOnlyWhenTheCurrentFolderHoldsIt)
{
    TWindowsTempDir temp;
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    SetCurrentDirectoryW(Wide(temp.Path()).c_str());
    Key(VK_F1, false, false);
    Command(Item("mnuHelpFile1"));
    EXPECT_TRUE(dialogs_.events.empty());

    PutFile(temp / "Help.chm", "ITSF");
    Key(VK_F1, false, false);
    Command(Item("mnuHelpFile1"));
    // The old folder comes back before the checks and before the temporary folder is removed,
    // which Windows would refuse while it is the current one.
    SetCurrentDirectoryW(before);
    EXPECT_THAT(dialogs_.events, ElementsAre("document|" + (temp / "Help.chm"), "document|" + (temp / "Help.chm")));
}

TEST_F(WindowSuite, AboutBoxShowsOnceKeepsItsTextsAndClosesOnlyByOk)
{
    TAboutBox& about = window_->AboutBox();
    EXPECT_FALSE(IsWindowVisible(about.Handle()));
    // Chosen twice on purpose: the second command must bring up the box that exists. The count of
    // TAboutBox windows further down would otherwise be 2.
    Command(Item("mnuHelpAbout1"));
    Command(Item("mnuHelpAbout1"));
    Pump();
    EXPECT_TRUE(IsWindowVisible(about.Handle()));
    EXPECT_EQ(GetWindow(about.Handle(), GW_OWNER), Main());
    EXPECT_EQ(Text(about.Handle()), "关于");
    RECT client{};
    GetClientRect(about.Handle(), &client);
    EXPECT_EQ(client.right, Px(279));
    EXPECT_EQ(client.bottom, Px(97));
    // The texts in the order they stand, top to bottom and left to right.
    std::vector<std::string> texts;
    // Walks the children in their stacking order, which is also their tab order. The icon is left
    // out because it has no caption to compare.
    for (HWND child = GetWindow(about.Handle(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) != idProgramIcon)
            texts.push_back(Text(child));
    }
    EXPECT_THAT(texts, ElementsAre("确定(&O)", "Vantrell Ver. 1.10", "网页代码加密解密工具", "© 2026 Vantrell",
                                   "致谢：MinGW-w64", "电子邮件： vantrell@example.org"));
    int boxes = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM count) {
            // Answers TRUE for each window so that the enumeration goes on to the end; stopping at
            // the first match would hide a second box.
            wchar_t name[32] = {};
            GetClassNameW(hwnd, name, 32);
            if (std::wstring(name) == L"TAboutBox")
                ++*reinterpret_cast<int*>(count);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&boxes));
    EXPECT_EQ(boxes, 1);

    // The mail link; the main window's commands while the box is up; Esc leaves it, OK hides it.
    SendMessageW(about.Handle(), WM_COMMAND, MAKEWPARAM(idLabel1, STN_CLICKED),
                 reinterpret_cast<LPARAM>(about.Control(idLabel1)));
    // The about box does not block its owner: the main window still takes commands while the box
    // is visible.
    Command(Item("mnuOperateE1"));
    EXPECT_THAT(dialogs_.events, ElementsAre("document|mailto:vantrell@example.org",
                                             "message|Vantrell|请先选择选择要加密的文件。|question"));
    // IDCANCEL is what Windows' dialog keyboard handling sends for Esc, and the box stays up. OK
    // and WM_CLOSE both hide it, and closing it leaves the main window in place.
    SendMessageW(about.Handle(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(IsWindowVisible(about.Handle()));
    SendMessageW(about.Control(IDOK), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowVisible(about.Handle()));
    Command(Item("mnuHelpAbout1"));
    SendMessageW(about.Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(about.Handle()));
    EXPECT_TRUE(IsWindow(Main()));
}

TEST_F(WindowSuite, AltXClosesTheWindowAltAPressesNothing)
{
    // The file button's caption has a bare (A) without the "&" that would make it an access key,
    // so Alt+A must open nothing.
    Key('A', false, true);
    EXPECT_TRUE(dialogs_.events.empty());
    EXPECT_NE(window_->Handle(), nullptr);
    Key('X', false, true);
    // The window object is still there after Alt+X, but its handle is null, which is how the tests
    // tell that the window is gone.
    EXPECT_EQ(window_->Handle(), nullptr);
}

TEST_F(WindowSuite, ExitWhileTheAboutBoxIsShownEndsBothWithoutAQuestion)
{
    Command(Item("mnuHelpAbout1"));
    ASSERT_TRUE(IsWindowVisible(window_->AboutBox().Handle()));
    Command(Item("mnuFileExit1"));
    EXPECT_EQ(window_->Handle(), nullptr);
    // Windows destroys an owned window together with its owner. The about box object outlives its
    // window and must report a null handle, not the old one.
    EXPECT_EQ(window_->AboutBox().Handle(), nullptr);
    EXPECT_TRUE(dialogs_.events.empty());
}

// What a run tells after it, and the desktop habits added to the window: each written once in the form, wired here.
TEST_F(WindowSuite, ClassicRunOfADoctypeAndABomPageListsTheirWarningsToReadSelectAndCopy)
{
    TWindowsTempDir temp;
    MakeFolder(temp / "out");
    PutFile(temp / "doctype.htm", "<!DOCTYPE html>\n<p>\xE6\xA0\x87</p>");
    PutFile(temp / "bom.htm", "\xEF\xBB\xBF<p>mark</p>");
    ChooseFiles({temp / "doctype.htm", temp / "bom.htm"});
    dialogs_.nextFolders = {temp / "out"};
    Command(Item("mnuOperateE1"));

    // The box may not exist, so the test stops here and does not go on through a null pointer.
    ASSERT_NE(window_->WarningsBox(), nullptr);
    HWND box = window_->WarningsBox()->Handle();
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_EQ(GetWindow(box, GW_OWNER), Main());
    EXPECT_EQ(Text(box), "运行提示");
    HWND list = GetDlgItem(box, idWarningsList);
    std::vector<std::string> rows;
    for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
        std::wstring text(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        rows.push_back(Narrow(text.c_str()));
    }
    const std::string doctype = "警告：" + (temp / "doctype.htm") +
                                "：经典页面丢失了 DOCTYPE，浏览器会以怪异模式显示它，与原文件不同；选中“新式页面”可保持原样";
    const std::string bom = "警告：" + (temp / "bom.htm") +
                            "：经典页面在页首显示一个原文件不显示的字符（原文件的字节顺序标记）；选中“新式页面”可保持原样";
    EXPECT_THAT(rows, ElementsAre(doctype, bom));
    EXPECT_NE(GetWindowLongPtrW(list, GWL_STYLE) & LBS_EXTENDEDSEL, 0) << "several rows can be selected";
    EXPECT_GT(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), 0) << "a long row scrolls to its end";
    // As wide as its rows where the screen allows, on the screen, centred on the main window where that fits.
    RECT boxRect{}, mainRect{};
    GetWindowRect(box, &boxRect);
    GetWindowRect(Main(), &mainRect);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(Main(), MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_GE(boxRect.left, monitor.rcWork.left);
    EXPECT_LE(boxRect.right, monitor.rcWork.right);
    EXPECT_GE(boxRect.right - boxRect.left, mainRect.right - mainRect.left);
    // The left edge that puts both middles on one line: the sum of the main window's edges less
    // the box's width, halved. With a main window from 100 to 700 and a box 400 wide that is (800
    // - 400) / 2 = 200. The place is checked only where the box then fits the work area, with one
    // pixel allowed for rounding.
    const LONG centredLeft = (mainRect.left + mainRect.right - (boxRect.right - boxRect.left)) / 2;
    if (centredLeft >= monitor.rcWork.left && centredLeft + (boxRect.right - boxRect.left) <= monitor.rcWork.right) {
        EXPECT_LE(std::abs(boxRect.left - centredLeft), 1);
    }
    EXPECT_EQ(Panel(1), "完成：写出 2 个文件，保留 0 个，失败 0 个。");

    // The copy button, nothing selected: every row, one a line; the second row selected: that row.
    SendMessageW(GetDlgItem(box, idWarningsCopy), BM_CLICK, 0, 0);
    const auto clipboard = [&] {
        std::string text;
        if (OpenClipboard(box)) {
            // The handle still belongs to the clipboard: it is locked, copied and unlocked, but
            // not freed, and the copy is made before the clipboard is closed. If the clipboard
            // cannot be opened the result is empty and the comparison fails.
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                text = Narrow(static_cast<const wchar_t*>(GlobalLock(data)));
                GlobalUnlock(data);
            }
            CloseClipboard();
        }
        return text;
    };
    // The rows are joined by CR LF with none after the last, so a single selected row is copied as
    // the bare text.
    EXPECT_EQ(clipboard(), doctype + "\r\n" + bom);
    SendMessageW(list, LB_SETSEL, TRUE, 1);
    SendMessageW(GetDlgItem(box, idWarningsCopy), BM_CLICK, 0, 0);
    EXPECT_EQ(clipboard(), bom);

    // Closed, it stays closed after a run with nothing to tell.
    SendMessageW(GetDlgItem(box, idWarningsClose), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowVisible(box));
    // The page declares its character set and has neither a doctype nor a byte order mark, so a
    // classic run finds nothing to warn about.
    PutFile(temp / "plain.htm", "<meta charset=\"utf-8\"><p>plain</p>");
    ChooseFiles({temp / "plain.htm"});
    dialogs_.nextFolders = {temp / "out"};
    Command(Item("mnuOperateE1"));
    EXPECT_FALSE(IsWindowVisible(box));
}

TEST_F(WindowSuite, ExistingFilesSubmenuAnswersTheWholeRun)
{
    TWindowsTempDir temp;
    MakeFolder(temp / "out");
    for (const char* name : {"a.htm", "b.htm"}) {
        PutFile(temp / name, std::string("<meta charset=\"utf-8\">") + name);
        PutFile(temp / "out\\" + name, "old");
    }
    ChooseFiles({temp / "a.htm", temp / "b.htm"});
    const auto checked = [&](const char* name) {
        return (GetMenuState(GetMenu(Main()), Item(name), MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    EXPECT_TRUE(checked("mnuExistingAsk1"));
    // The choices for existing files exclude one another, so the mark moves from asking to
    // keeping. The setting stays for later runs until another is chosen.
    Command(Item("mnuExistingKeep1"));
    EXPECT_TRUE(checked("mnuExistingKeep1"));
    EXPECT_FALSE(checked("mnuExistingAsk1"));
    dialogs_.nextFolders = {temp / "out"};
    Command(Item("mnuOperateE1"));
    EXPECT_TRUE(dialogs_.questions.empty());
    EXPECT_EQ(GetFile(temp / "out\\a.htm"), "old");
    EXPECT_EQ(Panel(1), "完成：写出 0 个文件，保留 2 个，失败 0 个。");

    // The files are not chosen again: the input list outlasts a run, and only the setting and the
    // output folder change.
    Command(Item("mnuExistingOverwrite1"));
    dialogs_.nextFolders = {temp / "out"};
    Command(Item("mnuOperateE1"));
    EXPECT_TRUE(dialogs_.questions.empty());
    EXPECT_NE(GetFile(temp / "out\\b.htm"), "old");
    EXPECT_EQ(Panel(1), "完成：写出 2 个文件，保留 0 个，失败 0 个。");
}

TEST_F(WindowSuite, DeleteTakesTheSelectedInputOut)
{
    ChooseFiles({"C:\\x\\a.htm", "C:\\x\\b.htm", "C:\\x\\c.htm"});
    HWND list = Control(idFileListBox1);
    // Key posts to the control with the focus, so the list must have it for Delete to mean its
    // selected entry.
    SetFocus(list);
    // Selected as the user does it: a click on the second row.
    const int row = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    // Aims at the middle of the second row. With rows 16 pixels high y is 24, and that row covers
    // 16 to 31.
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, row + row / 2));
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(5, row + row / 2));
    Key(VK_DELETE, false, false);
    EXPECT_THAT(List(idFileListBox1), ElementsAre("C:\\x\\a.htm", "C:\\x\\c.htm"));
    // Taking an entry out leaves nothing selected, so a second Delete must not remove the entry
    // that has moved up.
    Key(VK_DELETE, false, false);
    EXPECT_THAT(List(idFileListBox1), ElementsAre("C:\\x\\a.htm", "C:\\x\\c.htm")) << "nothing selected now";
}

TEST_F(WindowSuite, FilesFromTheCommandLineStartInTheInputList)
{
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    std::string here = Narrow(folder);
    // The current folder ends in a backslash only when it is the root of a drive; adding one there
    // would double it.
    if (here.back() != '\\')
        here += '\\';
    // The first word is the program and is left out, as is the empty argument. A relative name is
    // joined to the current folder, a full path stays as it is, and quotes keep the spaces of a
    // name together.
    const std::vector<std::string> inputs =
        StartInputs(L"\"C:\\Program Files\\Vantrell\\vantrell.exe\" page.htm \"C:\\网 站\\首页.htm\" \"\" D:\\site");
    EXPECT_THAT(inputs, ElementsAre(here + "page.htm", "C:\\网 站\\首页.htm", "D:\\site"));
    window_->AddStartInputs(inputs);
    EXPECT_THAT(List(idFileListBox1), ElementsAreArray(inputs));
    // Typed with "/": listed, and so named in every message, with the system's one separator.
    EXPECT_THAT(StartInputs(L"vantrell.exe sub/page.htm D:/site/"),
                ElementsAre(here + "sub\\page.htm", "D:\\site\\"));
}

// 检查页面 through the real platform: the Windows pipe code drives the stand-in browser built beside this suite,
// which answers as a browser's page target does, a navigation at the pace asked for.
class WindowCheck : public WindowSuite {
protected:
    void SetUp() override
    {
        WindowSuite::SetUp();
        platform_.SetOwner(Main());
        // The scripted dialogs still write down that a check was asked for and with how many
        // pages, but hand the work to the real platform. The owner is set before this, since the
        // progress box belongs to the main window.
        dialogs_.checker = [this](const std::vector<TJob>& jobs, const form::TCheckRequest& request) {
            return platform_.CheckPages(jobs, request);
        };
    }

    // The pages `names` written into temp\out by a classic run.
    void RunPages(const TWindowsTempDir& temp, const std::vector<std::string>& names)
    {
        // A test may call this twice with the same temporary folder, so the output folder is made
        // only the first time.
        if (AttributesOf(temp / "out") == INVALID_FILE_ATTRIBUTES)
            MakeFolder(temp / "out");
        std::vector<std::string> inputs;
        for (const std::string& name : names) {
            PutFile(temp / name, "<html><head><title>t</title></head><body><p>page</p></body></html>");
            inputs.push_back(temp / name);
        }
        ChooseFiles(inputs);
        dialogs_.nextFolders = {temp / "out"};
        Command(Item("mnuOperateE1"));
    }

    std::vector<std::string> CheckRows() const
    {
        std::vector<std::string> rows;
        // No result box gives no rows, so a test that expects rows fails there and does not read
        // through a null pointer.
        if (window_->CheckResultBox() == nullptr)
            return rows;
        HWND list = window_->CheckResultBox()->Control(idWarningsList);
        const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring text(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
            SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            rows.push_back(Narrow(text.c_str()));
        }
        return rows;
    }

    static std::string StandIn() { return test::ProgramBesideThis(VANTRELL_STAND_IN_RELATIVE_PATH); }

    TSystemPlatform platform_;
};

// Called by the thread's timer while the check's own loop runs.
std::function<void()>* onTimer = nullptr;
void CALLBACK TimerTick(HWND, UINT, UINT_PTR, DWORD)
{
    // A timer procedure gets no data of its own, so the function to call is passed in a global.
    // The check for null covers a tick that arrives when no test has set one.
    if (onTimer != nullptr)
        (*onTimer)();
}

// The check runs with the window's loop going: its box shows the progress, the gauge and panel 1 follow it, the
// main window takes no input and a command sent meanwhile does nothing, and 取消 ends it after the page in hand
// with the pages done listed.
TEST_F(WindowCheck, ProgressShowsAndCancelMidwayLeavesTheWindowAnswering)
{
    const test::TScopedVariable browser(L"VANTRELL_CHROMIUM", StandIn());
    const test::TScopedVariable pace(L"VANTRELL_STAND_IN_PACE", "60");
    TWindowsTempDir temp;
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i)
        names.push_back(std::string("p").append(std::to_string(i)).append(".htm"));
    RunPages(temp, names);
    ASSERT_EQ(List(idFileListBox2).size(), 30u);
    dialogs_.events.clear();

    bool seen = false;
    bool mainEnabledMidway = true;
    std::string panelMidway;
    int gaugeMidway = -1;
    std::string caption;
    // Runs on the timer inside the check's own message loop, since the test itself is held in
    // Command until the check ends. It waits until the box is there and at least one page is done,
    // then acts a single time.
    std::function<void()> poll = [&] {
        HWND box = FindWindowW(L"TfrmCheckProgress", nullptr);
        if (seen || box == nullptr ||
            SendMessageW(GetDlgItem(box, idCheckProgressBar), PBM_GETPOS, 0, 0) < 1)
            return;
        seen = true;
        caption = Text(box);
        mainEnabledMidway = IsWindowEnabled(Main()) != FALSE;
        panelMidway = Panel(1);
        gaugeMidway = Gauge().position;
        // The command is sent straight to the window, past its disabled state, so the window
        // itself has to refuse it. The events checked afterwards hold just "check 30" and no
        // folder question.
        Command(Item("mnuOperateE1"));  // left undone while the check runs
        SendMessageW(GetDlgItem(box, idCheckProgressCancel), BM_CLICK, 0, 0);
    };
    onTimer = &poll;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, &TimerTick);
    Command(Item("mnuOperateK1"));
    // The timer is stopped and the pointer cleared before poll goes out of scope; a later tick
    // would otherwise call a function that no longer exists.
    KillTimer(nullptr, timer);
    onTimer = nullptr;

    ASSERT_TRUE(seen);
    EXPECT_EQ(caption, "检查页面");
    EXPECT_FALSE(mainEnabledMidway);
    EXPECT_TRUE(panelMidway.starts_with("正在检查页面：")) << panelMidway;
    EXPECT_TRUE(panelMidway.ends_with(" / 30")) << panelMidway;
    EXPECT_GE(gaugeMidway, 1);
    EXPECT_THAT(dialogs_.events, ElementsAre("check 30")) << "no folder asked, no run meanwhile";
    const std::vector<std::string> rows = CheckRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(rows[0].starts_with("已取消：共 30 个页面，检查了 ")) << rows[0];
    // A full check would give 31 rows, the summary and 30 pages. Fewer rows show that cancelling
    // left pages unchecked.
    EXPECT_LT(rows.size(), 31u);
    EXPECT_EQ(FindWindowW(L"TfrmCheckProgress", nullptr), nullptr);
    EXPECT_EQ(Gauge().position, 0);
    EXPECT_EQ(Panel(1), "");
    // The window takes input and commands again.
    EXPECT_TRUE(IsWindowEnabled(Main()));
    // Proves that the state of being busy has ended: a command refused during the check takes
    // effect again.
    Command(Item("mnuOperateM1"));
    EXPECT_NE(GetMenuState(GetMenu(Main()), Item("mnuOperateM1"), MF_BYCOMMAND) & MF_CHECKED, 0u);
}

// Each page's line in Chinese under the summary, in a list as wide as its widest line (or scrolled to it).
TEST_F(WindowCheck, ResultLinesAreChineseAndFitTheirBox)
{
    const test::TScopedVariable browser(L"VANTRELL_CHROMIUM", StandIn());
    // The stand-in shows another title, in quirks mode, for what the run wrote as b.htm.
    const test::TScopedVariable differs(L"VANTRELL_STAND_IN_DIFFERS", "/out/b.htm");
    TWindowsTempDir temp;
    RunPages(temp, {"a.htm", "b.htm", "c.htm"});
    // Removed after the run, so the page is still among the outputs to check but cannot be read.
    // It must count as not comparable and not as different, which is what gives the summary its 3,
    // 1 and 1.
    ASSERT_TRUE(DeleteFileW(Wide(temp / "out\\c.htm").c_str()));
    Command(Item("mnuOperateK1"));

    EXPECT_THAT(CheckRows(),
                ElementsAre("共检查 3 个页面，1 个显示不同，1 个无法比较。", temp / "out\\a.htm: 显示相同",
                            temp / "out\\b.htm: 标题不同（原文件 “a title”，页面 “另一个标题”）；"
                                   "显示模式不同（原文件 标准模式，页面 怪异模式）",
                            temp / "out\\c.htm: 找不到文件 " + temp / "out\\c.htm"));
    HWND list = window_->CheckResultBox()->Control(idWarningsList);
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    int widest = 0;
    for (const std::string& row : CheckRows()) {
        const std::wstring text = Wide(row);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    RECT inside{};
    GetClientRect(list, &inside);
    const auto extent = static_cast<int>(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0));
    EXPECT_TRUE(inside.right >= widest || extent >= widest) << inside.right << " " << extent << " " << widest;
    // The scroll extent must cover the widest row even when the box already shows it whole, so
    // narrower text areas still reach the end of a line.
    EXPECT_GE(extent, widest);
    EXPECT_EQ(Text(window_->CheckResultBox()->Handle()), "检查页面");
}

// Without a browser the message names what a Windows user installs; after a locked run the check refuses, as
// vantrell-cli.exe verify does, and starts no browser: the password goes only to one cut off from the network.
TEST_F(WindowCheck, NoBrowserNamesEdgeAndALockedRunIsRefusedInChinese)
{
    TWindowsTempDir temp;
    {
        const test::TScopedVariable browser(L"VANTRELL_CHROMIUM", temp / "none.exe");
        RunPages(temp, {"a.htm"});
        dialogs_.events.clear();
        Command(Item("mnuOperateK1"));
        // The first event is the check itself and the second is its message. The ASSERT protects
        // the index used next.
        ASSERT_EQ(dialogs_.events.size(), 2u);
        EXPECT_EQ(dialogs_.events[1], "message|Vantrell|" + std::string(texts::NoBrowserMessageWindows) + "|error");
        EXPECT_THAT(dialogs_.events[1], ::testing::HasSubstr("Microsoft Edge"));
        EXPECT_THAT(dialogs_.events[1], ::testing::Not(::testing::HasSubstr("软件包")));
    }

    const test::TScopedVariable browser(L"VANTRELL_CHROMIUM", StandIn());
    const test::TScopedVariable log(L"VANTRELL_STAND_IN_LOG", temp / "stand-in.log");
    Command(Item("mnuOperateL1"));
    // Encryption asks twice, so the pair holds the same password in both halves and the run goes
    // through at the first question.
    dialogs_.nextPasswords = {std::pair<std::string, std::string>("long enough secret", "long enough secret")};
    RunPages(temp, {"b.htm"});
    dialogs_.events.clear();
    Command(Item("mnuOperateK1"));
    ASSERT_EQ(dialogs_.events.size(), 2u);
    EXPECT_EQ(dialogs_.checkPasswords.back(), "long enough secret");
    EXPECT_EQ(dialogs_.events[1], "message|Vantrell|" + std::string(texts::LockedCheckRefusedMessage) + "|error");
    EXPECT_THAT(dialogs_.events[1], ::testing::HasSubstr("与网络隔开"));
    EXPECT_EQ(AttributesOf(temp / "stand-in.log"), INVALID_FILE_ATTRIBUTES) << "no browser was started";
    // The password was the check's only: a second check has none to give.
    dialogs_.events.clear();
    Command(Item("mnuOperateK1"));
    // The first check took the password with it, although it was refused. The second is handed an
    // empty one, so the password is not kept for longer than one check.
    EXPECT_EQ(dialogs_.checkPasswords.back(), "");
}

} // namespace
} // namespace vantrell
