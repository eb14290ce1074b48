// SPDX-License-Identifier: MIT
// The password dialog of the Windows window: a small modal window with masked edits, run by its own loop.
#include "Platform_windows.h"

#include "Texts.h"

namespace vantrell {

namespace {

constexpr int FirstEditId = 101;
constexpr int SecondEditId = 102;

struct TPasswordState {
    bool done = false;
    bool accepted = false;
    std::wstring first;
    std::wstring second;
};

std::wstring EditText(HWND dialog, int id)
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

LRESULT CALLBACK PasswordProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<TPasswordState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        break;
    case WM_COMMAND:
        if (state != nullptr && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            state->accepted = LOWORD(wParam) == IDOK;
            state->first = EditText(hwnd, FirstEditId);
            state->second = EditText(hwnd, SecondEditId);
            state->done = true;
            return 0;
        }
        break;
    case WM_CLOSE:
        if (state != nullptr)
            state->done = true;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void WipeWide(std::wstring& text)
{
    SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
    text.clear();
}

} // namespace

std::optional<form::TPasswordEntry> TSystemPlatform::AskPassword(bool twice)
{
    HWND owner = owner_;
    static const wchar_t* const ClassName = L"VantrellPasswordDialog";
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = PasswordProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = ClassName;
    RegisterClassExW(&windowClass);  // fails harmlessly when already registered

    TPasswordState state;
    const int rows = twice ? 2 : 1;
    const int width = 360;
    const int height = 60 + rows * 32 + 40;
    RECT place{0, 0, width, height};
    if (owner != nullptr)
        GetWindowRect(owner, &place);
    HWND dialog = CreateWindowExW(WS_EX_DLGMODALFRAME, ClassName, Wide(texts::PasswordCaption).c_str(),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU, place.left + 40, place.top + 80, width, height,
                                  owner, nullptr, instance, &state);
    if (dialog == nullptr)
        return std::nullopt;
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const auto add = [&](const wchar_t* kind, const std::wstring& text, DWORD style, int id, int x, int y, int w,
                         int h) {
        HWND child = CreateWindowExW(0, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        return child;
    };
    // A label right before its edit names the edit for screen readers.
    add(L"STATIC", Wide(texts::PasswordLabel), 0, -1, 12, 16, 110, 20);
    HWND first = add(L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, FirstEditId, 126, 12,
                     210, 24);
    if (twice) {
        add(L"STATIC", Wide(texts::PasswordRepeatLabel), 0, -1, 12, 48, 110, 20);
        add(L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, SecondEditId, 126, 44, 210, 24);
    }
    const int buttonsTop = 20 + rows * 32;
    add(L"BUTTON", Wide(texts::PasswordOkCaption), WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, 160, buttonsTop, 80, 26);
    add(L"BUTTON", Wide(texts::PasswordCancelCaption), WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, 256, buttonsTop, 80,
        26);

    if (owner != nullptr)
        EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    SetFocus(first);
    MSG message;
    while (!state.done && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_KEYDOWN && message.hwnd != nullptr && GetParent(message.hwnd) == dialog &&
            (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE)) {
            SendMessageW(dialog, WM_COMMAND, message.wParam == VK_RETURN ? IDOK : IDCANCEL, 0);
            continue;
        }
        if (!IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (owner != nullptr)
        EnableWindow(owner, TRUE);
    DestroyWindow(dialog);
    if (owner != nullptr)
        SetForegroundWindow(owner);

    std::optional<std::pair<std::string, std::string>> typed;
    if (state.accepted)
        typed.emplace(Narrow(state.first), Narrow(state.second));
    WipeWide(state.first);
    WipeWide(state.second);
    return form::TakePasswordEntry(typed);
}

} // namespace vantrell
