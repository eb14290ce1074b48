// SPDX-License-Identifier: MIT
#include "Unit2_windows.h"

#include <string>

#include "Pictures_windows.h"
#include "Texts.h"
#include "Unit1_windows.h"

namespace vantrell {

namespace {

constexpr wchar_t AboutClassName[] = L"TAboutBox";
constexpr DWORD AboutStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD AboutExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

struct TLabel {
    WORD id;
    int left, top, width, height;
};

constexpr TLabel Labels[] = {
    {idProductName, 64, 8, 120, 12}, {idVersion, 64, 28, 120, 12}, {idCopyright, 64, 56, 90, 12},
    {idLabel2, 176, 56, 66, 12},     {idLabel1, 64, 72, 162, 12},
};

std::string_view LabelText(WORD id)
{
    switch (id) {
    case idProductName:
        return texts::AboutProductName;
    case idVersion:
        return texts::AboutVersion;
    case idCopyright:
        return texts::AboutCopyright;
    case idLabel2:
        return texts::AboutThanksWindows;
    default:
        return {};
    }
}

} // namespace

TAboutBox::TAboutBox(TfrmMain& owner) : owner_(owner)
{
    static const bool registered = RegisterWindowClass(AboutClassName, &TAboutBox::WindowProc);
    (void)registered;
    hwnd_ = CreateWindowExW(AboutExStyle, AboutClassName, Wide(texts::AboutCaption).c_str(), AboutStyle, 0, 0,
                            300, 150, owner.Handle(), nullptr, GetModuleHandleW(nullptr), this);
    const auto child = [this](const wchar_t* className, std::string_view text, DWORD style, WORD id) {
        CreateWindowExW(0, className, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, hwnd_,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    };
    child(L"BUTTON", texts::AboutOkCaption, WS_TABSTOP | BS_DEFPUSHBUTTON, idOKButton);
    child(L"STATIC", {}, SS_ICON | SS_REALSIZECONTROL, idProgramIcon);
    SendMessageW(Control(idProgramIcon), STM_SETICON, reinterpret_cast<WPARAM>(PictureIcon(TPicture::Program)), 0);
    for (const TLabel& label : Labels) {
        const std::string text = label.id == idLabel1 ? texts::AboutMailLine : std::string(LabelText(label.id));
        // Labels show their text as it is: "&" would otherwise underline.
        child(L"STATIC", text, SS_NOPREFIX | (label.id == idLabel1 ? SS_NOTIFY : 0), label.id);
    }
    LayOut();
}

TAboutBox::~TAboutBox()
{
    Destroy();
    DeleteObject(font_);
}

void TAboutBox::Destroy()
{
    if (hwnd_ != nullptr && IsWindow(hwnd_)) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    hwnd_ = nullptr;
}

int TAboutBox::Scale(int pixels) const
{
    return MulDiv(pixels, owner_.Dpi(), 96);
}

void TAboutBox::LayOut()
{
    DeleteObject(font_);
    font_ = CreateFontW(-Scale(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"宋体");
    RECT frame = {0, 0, Scale(279), Scale(97)};
    AdjustWindowRectEx(&frame, AboutStyle, FALSE, AboutExStyle);
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    SetWindowPos(Control(idProgramIcon), nullptr, Scale(16), Scale(8), Scale(32), Scale(32), SWP_NOZORDER);
    SetWindowPos(Control(idOKButton), nullptr, Scale(207), Scale(8), Scale(60), Scale(22), SWP_NOZORDER);
    SendMessageW(Control(idOKButton), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, font_);
    for (const TLabel& label : Labels) {
        // Labels take the size of their text.
        HWND control = Control(label.id);
        std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
        text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SetWindowPos(control, nullptr, Scale(label.left), Scale(label.top), size.cx, size.cy, SWP_NOZORDER);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
}

LRESULT CALLBACK TAboutBox::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TAboutBox*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TAboutBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT TAboutBox::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == idOKButton) {
            OKButtonClick();
            return 0;
        }
        if (LOWORD(wParam) == idLabel1 && HIWORD(wParam) == STN_CLICKED) {
            Label1Click();
            return 0;
        }
        // IDCANCEL (Esc) among them: the box has no cancel button, so Esc leaves it open.
        return 0;
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wParam) == Control(idLabel1)) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_CLOSE:
        OKButtonClick();
        return 0;
    case WM_DPICHANGED:
        LayOut();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void TAboutBox::Show()
{
    if (!placed_) {
        // Centred on the screen the first time; later where the user left it.
        placed_ = true;
        RECT window{};
        GetWindowRect(hwnd_, &window);
        const int width = window.right - window.left;
        const int height = window.bottom - window.top;
        SetWindowPos(hwnd_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    SetFocus(Control(idOKButton));
}

void TAboutBox::OKButtonClick()
{
    ShowWindow(hwnd_, SW_HIDE);
}

void TAboutBox::Label1Click()
{
    owner_.Dialogs().OpenDocument(std::string(texts::AboutMailUrl));
}

bool TAboutBox::PreTranslate(MSG& message)
{
    if (hwnd_ == nullptr || !IsWindowVisible(hwnd_))
        return false;
    if (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd))
        return false;
    return IsDialogMessageW(hwnd_, &message) != FALSE;
}

} // namespace vantrell
