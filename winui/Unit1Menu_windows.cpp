// SPDX-License-Identifier: MIT
// The main menu: its items, and the flat look drawn by the window itself (a picture column 24 pixels wide, the
// caption after one space, the shortcut at the right, a framed highlight), in the system's colours.
#include "Unit1_windows.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "Pictures_windows.h"
#include "Texts.h"

namespace vantrell {

namespace {

constexpr int IconWidth = 24;

COLORREF Mix(COLORREF a, COLORREF b, int percentOfA)
{
    const auto part = [&](int shift) {
        return (((a >> shift) & 0xFF) * percentOfA + ((b >> shift) & 0xFF) * (100 - percentOfA)) / 100;
    };
    return RGB(part(0), part(8), part(16));
}

HICON PictureNamed(std::string_view name)
{
    const struct {
        std::string_view name;
        TPicture picture;
    } pictures[] = {{"menu-open", TPicture::MenuOpen}, {"menu-encrypt", TPicture::MenuEncrypt},
                    {"menu-decrypt", TPicture::MenuDecrypt}, {"menu-about", TPicture::MenuAbout}};
    for (const auto& entry : pictures) {
        if (entry.name == name)
            return PictureIcon(entry.picture);
    }
    return nullptr;
}

} // namespace

void TfrmMain::BuildMenu()
{
    menuItems_.clear();
    menuDraw_.clear();
    WORD next = idMenuFirst;
    HMENU bar = CreateMenu();
    const auto add = [&](auto& self, HMENU menu, const form::TMenuItem& item) -> void {
        auto draw = std::make_unique<TMenuDrawItem>();
        draw->caption = Wide(item.caption);
        draw->shortcut = Wide(form::ShortcutText(item.shortcut));
        draw->picture = PictureNamed(item.picture);
        draw->radio = item.kind == form::TItemKind::Choice;
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.dwItemData = reinterpret_cast<ULONG_PTR>(draw.get());
        if (item.kind == form::TItemKind::Separator) {
            info.fMask = MIIM_FTYPE | MIIM_DATA;
            info.fType = MFT_OWNERDRAW | MFT_SEPARATOR;
        } else {
            const WORD command = next++;
            menuItems_[command] = &item;
            // The text stays in the item too, for screen readers and for whoever reads the menu back.
            std::wstring text = draw->caption + (draw->shortcut.empty() ? L"" : L"\t" + draw->shortcut);
            info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_STRING | MIIM_STATE;
            info.fType = MFT_OWNERDRAW | (draw->radio ? MFT_RADIOCHECK : 0);
            info.fState = form_.Checked(item) ? MFS_CHECKED : MFS_UNCHECKED;
            info.wID = command;
            info.dwTypeData = text.data();
            if (item.kind == form::TItemKind::Submenu) {
                info.fMask |= MIIM_SUBMENU;
                info.hSubMenu = CreatePopupMenu();
                for (const form::TMenuItem& inner : item.items)
                    self(self, info.hSubMenu, inner);
            }
            InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
            menuDraw_.push_back(std::move(draw));
            return;
        }
        InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
        menuDraw_.push_back(std::move(draw));
    };
    for (const form::TMenu& title : form::MainMenu()) {
        HMENU menu = CreatePopupMenu();
        for (const form::TMenuItem& item : title.items)
            add(add, menu, item);
        AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu), Wide(title.caption).c_str());
    }

    HMENU old = GetMenu(hwnd_);
    SetMenu(hwnd_, bar);
    if (old != nullptr)
        DestroyMenu(old);
}

void TfrmMain::MakeAccelerators()
{
    // The menu table's shortcuts, then Alt with each button's letter: the buttons live outside a dialog, so their
    // mnemonics are keys of the window's own.
    std::vector<ACCEL> keys;
    for (const auto& [command, item] : menuItems_) {
        const form::TShortcut& shortcut = item->shortcut;
        if (shortcut.key.empty())
            continue;
        ACCEL key{FVIRTKEY, 0, command};
        if (shortcut.key.size() > 1 && shortcut.key[0] == 'F')
            key.key = static_cast<WORD>(VK_F1 + std::stoi(std::string(shortcut.key.substr(1))) - 1);
        else
            key.key = static_cast<WORD>(shortcut.key[0]);
        if (shortcut.modifier == form::TShortcut::TModifier::Ctrl)
            key.fVirt |= FCONTROL;
        else if (shortcut.modifier == form::TShortcut::TModifier::Alt)
            key.fVirt |= FALT;
        keys.push_back(key);
    }
    for (WORD button : {idButton1, idButton2, idButton3, idButton4}) {
        const std::wstring caption = [&] {
            HWND control = Control(button);
            std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
            text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
            return text;
        }();
        const size_t amp = caption.find(L'&');
        if (amp != std::wstring::npos && amp + 1 < caption.size())
            keys.push_back({FVIRTKEY | FALT, static_cast<WORD>(towupper(caption[amp + 1])), button});
    }
    if (accelerators_ != nullptr)
        DestroyAcceleratorTable(accelerators_);
    accelerators_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

WORD TfrmMain::MenuCommand(std::string_view name) const
{
    for (const auto& [command, item] : menuItems_) {
        if (item->name == name)
            return command;
    }
    return 0;
}

std::string_view TfrmMain::HintOf(WORD id) const
{
    // A button that shares an item shows the item's hint.
    const form::TMenuItem* shared = nullptr;
    switch (id) {
    case idButton3:
        return texts::ViewHint;
    case idButton4:
        return texts::EditHint;
    case idBitBtn1:
        shared = form::FindMenuItem(form::TCommand::ChooseFiles);
        break;
    case idButton1:
        shared = form::FindMenuItem(form::TCommand::Encrypt);
        break;
    case idButton2:
        shared = form::FindMenuItem(form::TCommand::Decrypt);
        break;
    default: {
        const auto found = menuItems_.find(id);
        shared = found == menuItems_.end() ? nullptr : found->second;
        break;
    }
    }
    return shared == nullptr ? std::string_view{} : shared->hint;
}

void TfrmMain::SyncChecks()
{
    HMENU bar = GetMenu(hwnd_);
    for (const auto& [id, item] : menuItems_)
        if (item->kind == form::TItemKind::Check || item->kind == form::TItemKind::Choice)
            CheckMenuItem(bar, id, MF_BYCOMMAND | (form_.Checked(*item) ? MF_CHECKED : MF_UNCHECKED));
}

void TfrmMain::MeasureMenuItem(MEASUREITEMSTRUCT& item)
{
    const auto* draw = reinterpret_cast<const TMenuDrawItem*>(item.itemData);
    if (draw == nullptr || draw->caption.empty()) {
        item.itemWidth = static_cast<UINT>(Scale(IconWidth));
        item.itemHeight = static_cast<UINT>(Scale(3));
        return;
    }
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, menuFont_);
    SIZE caption{};
    GetTextExtentPoint32W(dc, (L" " + draw->caption).c_str(), static_cast<int>(draw->caption.size() + 1), &caption);
    SIZE shortcut{};
    if (!draw->shortcut.empty())
        GetTextExtentPoint32W(dc, draw->shortcut.c_str(), static_cast<int>(draw->shortcut.size()), &shortcut);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    // The system adds the width of a check mark on its own; the picture column and the gaps are ours.
    item.itemWidth = static_cast<UINT>(Scale(IconWidth + 8) + caption.cx + Scale(24) + shortcut.cx);
    item.itemHeight = static_cast<UINT>(std::max<int>(Scale(IconWidth + 4), caption.cy + Scale(8)));
}

void TfrmMain::DrawMenuItem(const DRAWITEMSTRUCT& item)
{
    const auto* draw = reinterpret_cast<const TMenuDrawItem*>(item.itemData);
    HDC dc = item.hDC;
    RECT all = item.rcItem;
    RECT column = all;
    column.right = column.left + Scale(IconWidth + 4);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    HBRUSH faceBrush = CreateSolidBrush(face);
    FillRect(dc, &all, faceBrush);
    DeleteObject(faceBrush);

    if (draw == nullptr || draw->caption.empty()) {
        RECT line = all;
        line.left = column.right + Scale(2);
        line.top += (all.bottom - all.top) / 2 - 1;
        line.bottom = line.top + 2;
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
    const bool checked = (item.itemState & ODS_CHECKED) != 0;
    if (selected && !disabled) {
        HBRUSH fill = CreateSolidBrush(Mix(highlight, GetSysColor(COLOR_WINDOW), 30));
        FillRect(dc, &all, fill);
        DeleteObject(fill);
        HBRUSH frame = CreateSolidBrush(highlight);
        FrameRect(dc, &all, frame);
        DeleteObject(frame);
    }
    const int size = Scale(IconWidth);
    const int top = all.top + (all.bottom - all.top - size) / 2;
    if (draw->picture != nullptr) {
        DrawIconEx(dc, column.left + Scale(2), top, draw->picture, size, size, 0, nullptr, DI_NORMAL);
    } else if (checked) {
        // A tick or, for a choice of several, a dot, in the picture column.
        const int mark = std::min(GetSystemMetrics(SM_CXMENUCHECK), size);
        HDC maskDc = CreateCompatibleDC(dc);
        HBITMAP maskBitmap = CreateBitmap(mark, mark, 1, 1, nullptr);
        HGDIOBJ oldBitmap = SelectObject(maskDc, maskBitmap);
        RECT box = {0, 0, mark, mark};
        DrawFrameControl(maskDc, &box, DFC_MENU, draw->radio ? DFCS_MENUBULLET : DFCS_MENUCHECK);
        const int left = column.left + (column.right - column.left - mark) / 2;
        const int markTop = all.top + (all.bottom - all.top - mark) / 2;
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        BitBlt(dc, left, markTop, mark, mark, maskDc, 0, 0, SRCAND);
        SelectObject(maskDc, oldBitmap);
        DeleteObject(maskBitmap);
        DeleteDC(maskDc);
    }
    HGDIOBJ oldFont = SelectObject(dc, menuFont_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(disabled ? COLOR_INACTIVECAPTION : COLOR_MENUTEXT));
    RECT text = all;
    text.left = column.right + Scale(4);
    text.right -= Scale(8);
    UINT format = DT_SINGLELINE | DT_VCENTER;
    if ((item.itemState & ODS_NOACCEL) != 0)
        format |= DT_HIDEPREFIX;
    DrawTextW(dc, (L" " + draw->caption).c_str(), -1, &text, format | DT_LEFT);
    if (!draw->shortcut.empty())
        DrawTextW(dc, draw->shortcut.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

LRESULT TfrmMain::MenuChar(wchar_t key, HMENU menu)
{
    // Drawn by the window, the items' accelerators are the window's to find.
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info) || info.dwItemData == 0)
            continue;
        const std::wstring& caption = reinterpret_cast<const TMenuDrawItem*>(info.dwItemData)->caption;
        const size_t amp = caption.find(L'&');
        if (amp != std::wstring::npos && amp + 1 < caption.size() &&
            CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(caption[amp + 1]))) ==
                CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(key))))
            return MAKELRESULT(i, MNC_EXECUTE);
    }
    return MAKELRESULT(0, MNC_IGNORE);
}

} // namespace vantrell
