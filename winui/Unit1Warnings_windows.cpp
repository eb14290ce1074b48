// SPDX-License-Identifier: MIT
#include "Unit1Warnings_windows.h"

#include <algorithm>

#include "Platform_windows.h"
#include "Texts.h"
#include "Unit1_windows.h"

namespace vantrell {

namespace {

constexpr wchar_t WarningsClassName[] = L"TfrmWarnings";
constexpr DWORD WarningsStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr DWORD WarningsExStyle = WS_EX_DLGMODALFRAME;

} // namespace

TListBoxTexts WarningsTexts()
{
    return {texts::WarningsCaption, texts::WarningsListName, texts::WarningsCopyCaption, texts::WarningsCloseCaption};
}

TListBoxTexts CheckResultTexts()
{
    return {texts::CheckResultCaption, texts::CheckResultListName, texts::WarningsCopyCaption,
            texts::CheckCloseCaption};
}

TRunWarningsBox::TRunWarningsBox(TfrmMain& owner, const TListBoxTexts& shown) : owner_(owner)
{
    static const bool registered = RegisterWindowClass(WarningsClassName, &TRunWarningsBox::WindowProc);
    (void)registered;
    hwnd_ = CreateWindowExW(WarningsExStyle, WarningsClassName, Wide(shown.caption).c_str(), WarningsStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, Scale(600), Scale(300), owner.Handle(), nullptr,
                            GetModuleHandleW(nullptr), this);
    const auto child = [this](const wchar_t* className, std::string_view text, DWORD style, WORD id, DWORD ex) {
        return CreateWindowExW(ex, className, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, hwnd_,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr),
                               nullptr);
    };
    // The list's name for a screen reader is the window's caption, the label a reader takes for it.
    child(L"LISTBOX", shown.listName,
          WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
              LBS_WANTKEYBOARDINPUT,
          idWarningsList, WS_EX_CLIENTEDGE);
    child(L"BUTTON", shown.copy, WS_TABSTOP | BS_PUSHBUTTON, idWarningsCopy, 0);
    child(L"BUTTON", shown.close, WS_TABSTOP | BS_DEFPUSHBUTTON, idWarningsClose, 0);
    font_ = CreateFontW(-Scale(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"宋体");
    for (WORD id : {idWarningsList, idWarningsCopy, idWarningsClose})
        SendMessageW(Control(id), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    LayOut();
}

TRunWarningsBox::~TRunWarningsBox()
{
    if (hwnd_ != nullptr && IsWindow(hwnd_)) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    DeleteObject(font_);
}

int TRunWarningsBox::Scale(int pixels) const
{
    return MulDiv(pixels, owner_.Dpi(), 96);
}

void TRunWarningsBox::LayOut()
{
    RECT inside{};
    GetClientRect(hwnd_, &inside);
    const int gap = Scale(8);
    const int buttonWidth = Scale(75);
    const int buttonHeight = Scale(23);
    const int buttonsTop = inside.bottom - gap - buttonHeight;
    SetWindowPos(Control(idWarningsList), nullptr, gap, gap, std::max(0, static_cast<int>(inside.right) - 2 * gap),
                 std::max(0, buttonsTop - 2 * gap), SWP_NOZORDER);
    SetWindowPos(Control(idWarningsClose), nullptr, inside.right - gap - buttonWidth, buttonsTop, buttonWidth,
                 buttonHeight, SWP_NOZORDER);
    SetWindowPos(Control(idWarningsCopy), nullptr, inside.right - 2 * (gap + buttonWidth), buttonsTop, buttonWidth,
                 buttonHeight, SWP_NOZORDER);
}

void TRunWarningsBox::Show(const std::vector<std::string>& rows)
{
    HWND list = Control(idWarningsList);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, font_);
    int widest = 0;
    for (const std::string& row : rows) {
        const std::wstring text = Wide(row);
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // A long row scrolls sideways to its last character.
    SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + Scale(8)), 0);
    SendMessageW(list, LB_SETCARETINDEX, 0, FALSE);
    if (!IsWindowVisible(hwnd_))
        Place(widest);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    SetFocus(list);
}

void TRunWarningsBox::Place(int widest)
{
    // Wide enough for the widest row where the screen allows, centred on the main window, inside the work area.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner_.Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT area = monitor.rcWork;
    RECT frame = {0, 0, widest + Scale(8) + 2 * Scale(8) + GetSystemMetrics(SM_CXVSCROLL), Scale(300)};
    AdjustWindowRectEx(&frame, WarningsStyle, FALSE, WarningsExStyle);
    const int width = std::clamp(static_cast<int>(frame.right - frame.left), Scale(400),
                                 static_cast<int>(area.right - area.left));
    const int height = static_cast<int>(frame.bottom - frame.top);
    RECT owner{};
    GetWindowRect(owner_.Handle(), &owner);
    const int left = std::clamp(static_cast<int>((owner.left + owner.right - width) / 2), static_cast<int>(area.left),
                                std::max(static_cast<int>(area.left), static_cast<int>(area.right) - width));
    const int top = std::clamp(static_cast<int>((owner.top + owner.bottom - height) / 2), static_cast<int>(area.top),
                               std::max(static_cast<int>(area.top), static_cast<int>(area.bottom) - height));
    SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring TRunWarningsBox::CopyText() const
{
    HWND list = Control(idWarningsList);
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    const bool anySelected = SendMessageW(list, LB_GETSELCOUNT, 0, 0) > 0;
    std::wstring text;
    for (int row = 0; row < count; ++row) {
        if (anySelected && SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(row), 0) <= 0)
            continue;
        std::wstring line(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0)) + 1,
                          L'\0');
        line.resize(static_cast<size_t>(
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(line.data()))));
        if (!text.empty())
            text += L"\r\n";
        text += line;
    }
    return text;
}

void TRunWarningsBox::Copy() const
{
    const std::wstring text = CopyText();
    if (!OpenClipboard(hwnd_))
        return;
    EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
        GlobalUnlock(memory);
        if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
            GlobalFree(memory);
    }
    CloseClipboard();
}

bool TRunWarningsBox::PreTranslate(MSG& message)
{
    if (hwnd_ == nullptr || !IsWindowVisible(hwnd_))
        return false;
    if (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd))
        return false;
    return IsDialogMessageW(hwnd_, &message) != FALSE;
}

LRESULT CALLBACK TRunWarningsBox::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TRunWarningsBox*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TRunWarningsBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return self != nullptr ? self->Handle(message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT TRunWarningsBox::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == idWarningsCopy)
            Copy();
        else if (LOWORD(wParam) == idWarningsClose)
            ShowWindow(hwnd_, SW_HIDE);
        return 0;
    case WM_VKEYTOITEM:
        // Ctrl+C in the list; every other key moves the selection as a list does.
        if (LOWORD(wParam) == 'C' && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
            Copy();
            return -2;
        }
        return -1;
    case WM_SIZE:
        LayOut();
        return 0;
    case WM_CLOSE:
        ShowWindow(hwnd_, SW_HIDE);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

} // namespace vantrell
