// SPDX-License-Identifier: MIT
#include "Unit1_windows.h"

#include <commctrl.h>
#include <shellapi.h>

#include "RunPaint_windows.h"
#include "Unit1Warnings_windows.h"
#include "Unit2_windows.h"

// The main window's messages: its window procedure and its controls' subclasses, the hints they show, and the
// program's message loop.
namespace vantrell {

LRESULT CALLBACK TfrmMain::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TfrmMain*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TfrmMain*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT CALLBACK TfrmMain::HintedButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR self)
{
    auto& window = *reinterpret_cast<TfrmMain*>(self);
    if (message == WM_MOUSEMOVE) {
        window.DisplayHint(window.HintOf(static_cast<WORD>(GetDlgCtrlID(hwnd))));
        TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&leave);
    } else if (message == WM_MOUSELEAVE) {
        window.DisplayHint({});
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK TfrmMain::InputListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR self)
{
    if (message == WM_KEYDOWN && wParam == VK_DELETE) {
        reinterpret_cast<TfrmMain*>(self)->DeletePressed();
        return 0;
    }
    if (message != WM_DROPFILES)
        return DefSubclassProc(hwnd, message, wParam, lParam);
    reinterpret_cast<TfrmMain*>(self)->FilesDropped(reinterpret_cast<HDROP>(wParam));
    return 0;
}

LRESULT CALLBACK TfrmMain::GaugeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR self)
{
    // The control keeps the range and position for screen readers; the picture is the form's gauge, drawn here
    // whole: a single black border, black fill on white, the percentage in the middle, inverted over the fill.
    if (message == WM_ERASEBKGND)
        return 1;
    if (message != WM_PAINT && message != WM_PRINTCLIENT)
        return DefSubclassProc(hwnd, message, wParam, lParam);
    auto& window = *reinterpret_cast<TfrmMain*>(self);
    PAINTSTRUCT paint{};
    HDC dc = message == WM_PAINT ? BeginPaint(hwnd, &paint) : reinterpret_cast<HDC>(wParam);
    const TGaugeState& gauge = window.form_.Gauge();
    RECT all{};
    GetClientRect(hwnd, &all);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT inner = {all.left + 1, all.top + 1, all.right - 1, all.bottom - 1};
    RECT done = inner;
    done.right = inner.left + gauge.FilledWidth(inner.right - inner.left);
    RECT rest = inner;
    rest.left = done.right;
    FillRect(dc, &rest, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const std::wstring text = Wide(gauge.PercentText());
    HGDIOBJ old = SelectObject(dc, window.windowFont_);
    SetBkMode(dc, TRANSPARENT);
    for (const auto& [part, colour] : {std::pair{rest, RGB(0, 0, 0)}, std::pair{done, RGB(255, 255, 255)}}) {
        if (part.right <= part.left)
            continue;
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, part.left, part.top, part.right, part.bottom);
        SetTextColor(dc, colour);
        DrawTextW(dc, text.c_str(), -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        RestoreDC(dc, saved);
    }
    SelectObject(dc, old);
    if (message == WM_PAINT)
        EndPaint(hwnd, &paint);
    return 0;
}

LRESULT TfrmMain::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // Menus (0), accelerators (1) and button clicks (BN_CLICKED, which is 0 too).
        if (LOWORD(wParam) == idFileListBox2 && HIWORD(wParam) == LBN_SELCHANGE) {
            form_.OutputList().Select(static_cast<int>(SendMessageW(Control(idFileListBox2), LB_GETCURSEL, 0, 0)));
            return 0;
        }
        if (LOWORD(wParam) == idFileListBox1 && HIWORD(wParam) == LBN_SELCHANGE) {
            form_.InputList().Select(static_cast<int>(SendMessageW(Control(idFileListBox1), LB_GETCURSEL, 0, 0)));
            return 0;
        }
        if (lParam == 0 || HIWORD(wParam) == BN_CLICKED) {
            OnCommand(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_LISTS_HELD:
        ReleaseListRedraw(hwnd_);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            FormActivate();
        break;
    case WM_SETCURSOR: {
        // Over the background, the header, the lists, the gauge or the status bar there is no hint; the buttons
        // set theirs as the pointer moves over them.
        const HWND under = reinterpret_cast<HWND>(wParam);
        if (static_cast<short>(LOWORD(lParam)) != HTERROR && (under == hwnd_ || HintOf(static_cast<WORD>(GetDlgCtrlID(under))).empty()))
            DisplayHint({});
        break;
    }
    case WM_NCMOUSEMOVE:
        DisplayHint({});
        break;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        return 0;
    case WM_EXITMENULOOP:
        DisplayHint({});
        break;
    case WM_MEASUREITEM: {
        auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item.CtlType == ODT_MENU) {
            MeasureMenuItem(item);
            return TRUE;
        }
        break;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlType == ODT_MENU) {
            DrawMenuItem(item);
            return TRUE;
        }
        break;
    }
    case WM_MENUCHAR:
        if (HIWORD(wParam) == MF_POPUP)
            return MenuChar(static_cast<wchar_t>(LOWORD(wParam)), reinterpret_cast<HMENU>(lParam));
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(hwnd_, &paint);
        PaintHeader(dc);
        EndPaint(hwnd_, &paint);
        return 0;
    }
    case WM_DPICHANGED:
        DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_DESTROY:
        if (AboutBox_ != nullptr)
            AboutBox_->Destroy();
        PostQuitMessage(0);
        break;
    case WM_NCDESTROY: {
        const HWND hwnd = hwnd_;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

bool TfrmMain::PreTranslate(MSG& message)
{
    if (hwnd_ == nullptr)
        return false;
    const bool ours = message.hwnd == hwnd_ || IsChild(hwnd_, message.hwnd);
    if (ours && TranslateAcceleratorW(hwnd_, accelerators_, &message))
        return true;
    if (AboutBox_ != nullptr && AboutBox_->PreTranslate(message))
        return true;
    if (WarningsBox_ && WarningsBox_->PreTranslate(message))
        return true;
    if (CheckResultBox_ && CheckResultBox_->PreTranslate(message))
        return true;
    return ours && IsDialogMessageW(hwnd_, &message);
}

void TfrmMain::OnMenuSelect(WORD item, WORD flags, HMENU menu)
{
    // Closed (0xFFFF with no menu), a title, a separator or an item without a hint: empty.
    if (flags == 0xFFFF && menu == nullptr) {
        DisplayHint({});
        return;
    }
    if ((flags & MF_POPUP) != 0) {
        // A submenu's entry is named by its position; the menu bar's titles have no hint.
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID;
        const bool found = menu != GetMenu(hwnd_) && GetMenuItemInfoW(menu, item, TRUE, &info);
        DisplayHint(found ? HintOf(static_cast<WORD>(info.wID)) : std::string_view{});
        return;
    }
    DisplayHint((flags & MF_SEPARATOR) != 0 ? std::string_view{} : HintOf(item));
}

void TfrmMain::FormActivate()
{
    hintsInstalled_ = true;
}

void TfrmMain::DisplayHint(std::string_view hint)
{
    if (hintsInstalled_)
        form_.ShowHint(hint);
}

int RunProgram(HINSTANCE, form::TDialogs& dialogs)
{
    TfrmMain frmMain(dialogs);
    frmMain.AddStartInputs(StartInputs(GetCommandLineW()));
    ShowWindow(frmMain.Handle(), SW_SHOW);
    UpdateWindow(frmMain.Handle());
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!frmMain.PreTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return 0;
}

} // namespace vantrell
