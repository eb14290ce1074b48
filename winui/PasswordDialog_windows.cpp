// SPDX-License-Identifier: MIT
// The password dialog of the Windows window: a dialog box made from a template in memory, so the dialog manager
// gives it mnemonics, Tab, Enter and Esc; its controls are placed in pixels at the owner's DPI and measured by their
// texts, so no caption is cut at any scale.
#include "PasswordDialog_windows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Platform_windows.h"
#include "Texts.h"

namespace vantrell {

namespace {

constexpr int FirstEditId = 101;
constexpr int SecondEditId = 102;
constexpr DWORD DialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

struct TPasswordState {
    bool twice = false;
    int dpi = 96;
    HFONT font = nullptr;
    std::wstring first;
    std::wstring second;
};

int Scaled(const TPasswordState& state, int pixels)
{
    return MulDiv(pixels, state.dpi, 96);
}

std::wstring TakeEditText(HWND dialog, int id)
{
    HWND edit = GetDlgItem(dialog, id);
    if (edit == nullptr)
        return {};
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    // The edit keeps its text until it goes; empty it so the password is held in one place only.
    SetWindowTextW(edit, L"");
    return text;
}

SIZE TextSize(HWND dialog, HFONT font, const std::wstring& text)
{
    HDC dc = GetDC(dialog);
    HGDIOBJ old = SelectObject(dc, font);
    RECT bounds{};
    DrawTextW(dc, text.c_str(), -1, &bounds, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

void LayOut(HWND dialog, TPasswordState& state)
{
    const auto px = [&](int pixels) { return Scaled(state, pixels); };
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto add = [&](const wchar_t* kind, const std::wstring& text, DWORD style, int id, DWORD exStyle = 0) {
        HWND child = CreateWindowExW(exStyle, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, dialog,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
        return child;
    };
    const std::wstring labels[] = {Wide(texts::PasswordLabel), Wide(texts::PasswordRepeatLabel)};
    const int rows = state.twice ? 2 : 1;
    int labelWidth = 0;
    int textHeight = 0;
    for (int row = 0; row < rows; ++row) {
        const SIZE size = TextSize(dialog, state.font, labels[row]);
        labelWidth = std::max(labelWidth, static_cast<int>(size.cx));
        textHeight = std::max(textHeight, static_cast<int>(size.cy));
    }
    const std::wstring buttons[] = {Wide(texts::PasswordOkCaption), Wide(texts::PasswordCancelCaption)};
    int buttonWidth = px(80);
    for (const std::wstring& caption : buttons)
        buttonWidth = std::max(buttonWidth, static_cast<int>(TextSize(dialog, state.font, caption).cx) + px(16));

    const int margin = px(12);
    const int gap = px(8);
    const int editHeight = std::max(px(22), textHeight + px(8));
    const int editWidth = px(200);
    const int buttonHeight = std::max(px(24), textHeight + px(10));
    const int clientWidth = margin + labelWidth + gap + editWidth + margin;

    // A label right before its edit names the edit for screen readers and gives it its mnemonic.
    int top = margin;
    for (int row = 0; row < rows; ++row) {
        HWND label = add(L"STATIC", labels[row], SS_LEFT | (row == 0 ? WS_GROUP : 0), -1);
        MoveWindow(label, margin, top + (editHeight - textHeight) / 2, labelWidth, textHeight, FALSE);
        HWND edit = add(L"EDIT", L"", WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, row == 0 ? FirstEditId : SecondEditId,
                        WS_EX_CLIENTEDGE);
        MoveWindow(edit, margin + labelWidth + gap, top, editWidth, editHeight, FALSE);
        top += editHeight + gap;
    }
    top += px(4);
    HWND ok = add(L"BUTTON", buttons[0], WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IDOK);
    HWND cancel = add(L"BUTTON", buttons[1], WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
    const int right = clientWidth - margin;
    MoveWindow(cancel, right - buttonWidth, top, buttonWidth, buttonHeight, FALSE);
    MoveWindow(ok, right - 2 * buttonWidth - gap, top, buttonWidth, buttonHeight, FALSE);
    const int clientHeight = top + buttonHeight + margin;

    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Centred on the owner, and kept on its monitor's work area.
    HWND owner = GetWindow(dialog, GW_OWNER);
    RECT around{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    if (owner == nullptr || !GetWindowRect(owner, &around))
        around = monitor.rcWork;
    int left = around.left + (around.right - around.left - width) / 2;
    int topLeft = around.top + (around.bottom - around.top - height) / 2;
    const RECT& work = monitor.rcWork;
    left = std::max(static_cast<int>(work.left), std::min(left, static_cast<int>(work.right) - width));
    topLeft = std::max(static_cast<int>(work.top), std::min(topLeft, static_cast<int>(work.bottom) - height));
    SetWindowPos(dialog, nullptr, left, topLeft, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK PasswordProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<TPasswordState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        state = reinterpret_cast<TPasswordState*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        SetWindowTextW(dialog, Wide(texts::PasswordCaption).c_str());
        LayOut(dialog, *state);
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, FirstEditId)), TRUE);
        return FALSE;  // the focus is set
    case WM_COMMAND:
        if (state != nullptr && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            state->first = TakeEditText(dialog, FirstEditId);
            state->second = TakeEditText(dialog, SecondEditId);
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

// A DLGTEMPLATE with no controls (they are made at the owner's DPI when it opens), no menu, the dialog class and
// an empty title, in WORDs as the dialog manager reads it.
std::vector<WORD> EmptyTemplate()
{
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
    auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
    header->style = DialogStyle;
    header->cdit = 0;
    header->cx = 200;
    header->cy = 60;
    return words;
}

void WipeWide(std::wstring& text)
{
    SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
    text.clear();
}

} // namespace

int WindowDpi(HWND window)
{
    // GetDpiForWindow is there from Windows 10 on; before it the screen's one setting holds for every window.
    using TGetDpiForWindow = UINT(WINAPI*)(HWND);
    static const auto getDpi = reinterpret_cast<TGetDpiForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi != nullptr && window != nullptr) {
        const UINT dpi = getDpi(window);
        if (dpi != 0)
            return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

std::optional<form::TPasswordEntry> RunPasswordDialog(HWND owner, bool twice, int dpi)
{
    TPasswordState state;
    state.twice = twice;
    state.dpi = dpi;
    // The main window's face and size, scaled alike.
    state.font = CreateFontW(-Scaled(state, 12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             L"宋体");
    const std::vector<WORD> dialogTemplate = EmptyTemplate();
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                                   reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                                                   owner, &PasswordProc, reinterpret_cast<LPARAM>(&state));
    DeleteObject(state.font);
    if (owner != nullptr)
        SetForegroundWindow(owner);

    std::optional<std::pair<std::string, std::string>> typed;
    if (result == IDOK)
        typed.emplace(Narrow(state.first), Narrow(state.second));
    WipeWide(state.first);
    WipeWide(state.second);
    return form::TakePasswordEntry(typed);
}

std::optional<form::TPasswordEntry> TSystemPlatform::AskPassword(bool twice)
{
    return RunPasswordDialog(owner_, twice, WindowDpi(owner_));
}

} // namespace vantrell
