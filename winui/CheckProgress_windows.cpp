// SPDX-License-Identifier: MIT
// 检查页面 on Windows: the form's check in the browser on a thread of its own, while the window's loop goes on here
// behind the check's box.
#include "CheckProgress_windows.h"

#include <commctrl.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "BrowserCheck.h"
#include "Crypto.h"
#include "PasswordDialog_windows.h"
#include "Platform_windows.h"
#include "Texts.h"
#include "Unit1_windows.h"

namespace vantrell {

namespace {

constexpr wchar_t CheckProgressClassName[] = L"TfrmCheckProgress";
constexpr DWORD CheckProgressStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD CheckProgressExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr int ClientWidth = 360;
constexpr int ClientHeight = 104;

} // namespace

TCheckProgressBox::TCheckProgressBox(HWND owner, std::size_t total)
    : owner_(owner), dpi_(owner != nullptr ? WindowDpi(owner) : 96)
{
    static const bool registered = RegisterWindowClass(CheckProgressClassName, &TCheckProgressBox::WindowProc);
    (void)registered;
    RECT frame = {0, 0, Scale(ClientWidth), Scale(ClientHeight)};
    AdjustWindowRectEx(&frame, CheckProgressStyle, FALSE, CheckProgressExStyle);
    const int width = static_cast<int>(frame.right - frame.left);
    const int height = static_cast<int>(frame.bottom - frame.top);
    RECT around{};
    if (owner == nullptr || !GetWindowRect(owner, &around))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &around, 0);
    hwnd_ = CreateWindowExW(CheckProgressExStyle, CheckProgressClassName, Wide(texts::CheckProgressCaption).c_str(),
                            CheckProgressStyle, (around.left + around.right - width) / 2,
                            (around.top + around.bottom - height) / 2, width, height, owner, nullptr,
                            GetModuleHandleW(nullptr), this);
    const auto child = [this](const wchar_t* className, std::string_view text, DWORD style, WORD id, RECT at) {
        return CreateWindowExW(0, className, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, Scale(at.left),
                               Scale(at.top), Scale(at.right), Scale(at.bottom), hwnd_,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    };
    child(L"STATIC", texts::CheckProgressLabel, SS_LEFT | SS_NOPREFIX, idCheckProgressLabel, {12, 12, 336, 16});
    HWND bar = child(PROGRESS_CLASSW, "", 0, idCheckProgressBar, {12, 36, 336, 18});
    child(L"BUTTON", texts::CheckCancelCaption, WS_TABSTOP | BS_DEFPUSHBUTTON, idCheckProgressCancel,
          {ClientWidth - 12 - 75, 68, 75, 23});
    SendMessageW(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(total));
    font_ = CreateFontW(-Scale(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"宋体");
    for (WORD id : {idCheckProgressLabel, idCheckProgressCancel})
        SendMessageW(GetDlgItem(hwnd_, id), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // Modal to the main window: it takes no click, key or menu until the check ends.
    if (owner_ != nullptr)
        EnableWindow(owner_, FALSE);
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
    SetFocus(GetDlgItem(hwnd_, idCheckProgressCancel));
}

TCheckProgressBox::~TCheckProgressBox()
{
    // The owner first, so that the system gives it back the focus rather than to another program.
    if (owner_ != nullptr)
        EnableWindow(owner_, TRUE);
    if (hwnd_ != nullptr && IsWindow(hwnd_)) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    DeleteObject(font_);
    if (owner_ != nullptr)
        SetActiveWindow(owner_);
}

void TCheckProgressBox::SetDone(std::size_t done)
{
    SendMessageW(GetDlgItem(hwnd_, idCheckProgressBar), PBM_SETPOS, static_cast<WPARAM>(done), 0);
}

LRESULT CALLBACK TCheckProgressBox::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TCheckProgressBox*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TCheckProgressBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return self != nullptr ? self->Handle(message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT TCheckProgressBox::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == idCheckProgressCancel) {
            // The check ends after the page in hand; the button shows the cancel was taken.
            cancelled_ = true;
            EnableWindow(GetDlgItem(hwnd_, idCheckProgressCancel), FALSE);
        }
        return 0;
    case WM_CLOSE:
        SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(idCheckProgressCancel, BN_CLICKED), 0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

form::TCheckOutcome TSystemPlatform::CheckPages(const std::vector<TJob>& jobs, const form::TCheckRequest& request)
{
    // A page takes the browser a second or so: the check runs on its own thread, and this loop goes on meanwhile,
    // so the window draws, the gauge and panel 1 follow the check, and 取消 stops it.
    form::TCheckState state;
    std::string password(request.password);
    const crypto::TWipeOnExit wipePassword(password);
    TCheckProgressBox box(owner_, jobs.size());
    request.progress(0, jobs.size());
    std::future<form::TCheckOutcome> done = std::async(std::launch::async, form::CheckInBrowser, std::cref(jobs),
                                                      std::cref(password), std::ref(state));
    std::size_t shown = 0;
    std::optional<WPARAM> quit;
    while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // The program is asked to end: the check stops, and the loop that asked hears of it afterwards.
            if (message.message == WM_QUIT) {
                quit = message.wParam;
                state.cancelled = true;
                continue;
            }
            if (IsDialogMessageW(box.Handle(), &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (box.Cancelled())
            state.cancelled = true;
        if (const std::size_t now = state.done.load(); now != shown) {
            shown = now;
            box.SetDone(now);
            request.progress(now, jobs.size());
        }
    }
    form::TCheckOutcome outcome = done.get();
    if (outcome.pages && outcome.pages->size() != shown)
        request.progress(outcome.pages->size(), jobs.size());
    if (quit)
        PostQuitMessage(static_cast<int>(*quit));
    return outcome;
}

} // namespace vantrell
