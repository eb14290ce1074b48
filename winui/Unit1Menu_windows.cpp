// SPDX-License-Identifier: MIT
// The main menu: its items, and the flat look drawn by the window itself (a picture column 24 pixels wide, the
// caption after one space, the shortcut at the right, a framed highlight), in the system's colours.
#include "Unit1_windows.h"

#include <algorithm>

#include "Pictures_windows.h"
#include "Texts_windows.h"

namespace vantrell {

namespace {

constexpr int IconWidth = 24;

struct TItem {
    WORD command;           // 0: a separator
    std::string_view caption;
    std::string_view shortcut;
    int picture;            // index into the image list, or -1
};

constexpr TPicture ImageList1[] = {TPicture::MenuOpen, TPicture::MenuEncrypt, TPicture::MenuDecrypt,
                                   TPicture::MenuAbout};

COLORREF Mix(COLORREF a, COLORREF b, int percentOfA)
{
    const auto part = [&](int shift) {
        return (((a >> shift) & 0xFF) * percentOfA + ((b >> shift) & 0xFF) * (100 - percentOfA)) / 100;
    };
    return RGB(part(0), part(8), part(16));
}

} // namespace

void TfrmMain::BuildMenu()
{
    menuItems_.clear();
    HMENU bar = CreateMenu();
    const auto add = [this](HMENU menu, const TItem& item, HMENU sub = nullptr, bool radio = false) {
        auto draw = std::make_unique<TMenuDrawItem>();
        draw->caption = Wide(item.caption);
        draw->shortcut = Wide(item.shortcut);
        draw->picture = item.picture >= 0 ? PictureIcon(ImageList1[item.picture]) : nullptr;
        draw->radio = radio;
        // The text stays in the item too, for screen readers and for whoever reads the menu back.
        std::wstring text = draw->caption + (draw->shortcut.empty() ? L"" : L"\t" + draw->shortcut);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_STRING | (sub != nullptr ? MIIM_SUBMENU : 0);
        info.fType = MFT_OWNERDRAW | (radio ? MFT_RADIOCHECK : 0);
        info.wID = item.command;
        info.hSubMenu = sub;
        info.dwItemData = reinterpret_cast<ULONG_PTR>(draw.get());
        info.dwTypeData = text.data();
        if (item.command == 0 && sub == nullptr) {
            info.fMask = MIIM_FTYPE | MIIM_DATA;
            info.fType = MFT_OWNERDRAW | MFT_SEPARATOR;
        }
        InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &info);
        menuItems_.push_back(std::move(draw));
    };
    const auto title = [bar](std::string_view caption) {
        HMENU menu = CreatePopupMenu();
        AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu), Wide(caption).c_str());
        return menu;
    };
    constexpr TItem separator{0, {}, {}, -1};

    HMENU file = title(wintexts::FileMenuCaption);
    add(file, {cmdFileAdd, wintexts::ChooseFilesMenuCaption, "Ctrl+O", 0});
    add(file, separator);
    add(file, {cmdFileExit, wintexts::ExitMenuCaption, "Alt+X", -1});

    HMENU operate = title(wintexts::OperateMenuCaption);
    add(operate, {cmdEncrypt, wintexts::EncryptCaption, "Ctrl+E", 1});
    add(operate, {cmdDecrypt, wintexts::DecryptCaption, "Ctrl+U", 2});
    // Last, so every item before it keeps its place; off at start, as nothing is kept between runs.
    add(operate, separator);
    add(operate, {cmdModernLayout, wintexts::ModernLayoutCaption, {}, -1});
    charsetMenu_ = CreatePopupMenu();
    add(charsetMenu_, {cmdCharsetGbk, wintexts::CharsetGbkCaption, {}, -1}, nullptr, true);
    add(charsetMenu_, {cmdCharsetBig5, wintexts::CharsetBig5Caption, {}, -1}, nullptr, true);
    add(charsetMenu_, {cmdCharsetShiftJis, wintexts::CharsetShiftJisCaption, {}, -1}, nullptr, true);
    add(charsetMenu_, {cmdCharsetNone, wintexts::CharsetNoneCaption, {}, -1}, nullptr, true);
    add(operate, {0, wintexts::FallbackCharsetCaption, {}, -1}, charsetMenu_);
    // GBK, the set of the system the program comes from, at start.
    CheckMenuRadioItem(charsetMenu_, cmdCharsetGbk, cmdCharsetNone, cmdCharsetGbk, MF_BYCOMMAND);

    HMENU help = title(wintexts::HelpMenuCaption);
    add(help, {cmdHelpFile, wintexts::HelpFileMenuCaption, "F1", -1});
    add(help, separator);
    add(help, {cmdHelpAbout, wintexts::AboutMenuCaption, {}, 3});

    HMENU old = GetMenu(hwnd_);
    SetMenu(hwnd_, bar);
    if (old != nullptr)
        DestroyMenu(old);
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
