// SPDX-License-Identifier: MIT
#include "RunPaint_windows.h"

#include <windows.h>

namespace vantrell {

namespace {

constexpr wchar_t HeldProperty[] = L"VantrellRedrawHeld";

} // namespace

void HoldListRedraw(HWND list)
{
    if (GetPropW(list, HeldProperty) != nullptr)
        return;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SetPropW(list, HeldProperty, reinterpret_cast<HANDLE>(1));
    PostMessageW(GetParent(list), WM_LISTS_HELD, 0, 0);
}

void ReleaseListRedraw(HWND window)
{
    EnumChildWindows(
        window,
        [](HWND child, LPARAM) -> BOOL {
            if (RemovePropW(child, HeldProperty) != nullptr) {
                SendMessageW(child, WM_SETREDRAW, TRUE, 0);
                InvalidateRect(child, nullptr, TRUE);
            }
            return TRUE;
        },
        0);
}

void PaintDuringRun()
{
    static ULONGLONG lastLook = 0;
    static ULONGLONG lastListed = 0;
    const ULONGLONG now = GetTickCount64();
    if (lastLook != 0 && now - lastLook < 40)
        return;
    lastLook = now;
    MSG message{};
    // Removed by range, so input posted to the queue goes as input from the devices does.
    constexpr UINT Input[][2] = {
        {WM_KEYFIRST, WM_KEYLAST}, {WM_MOUSEFIRST, WM_MOUSELAST}, {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK}};
    for (const auto& range : Input) {
        while (PeekMessageW(&message, nullptr, range[0], range[1], PM_REMOVE)) {
        }
    }
    // Each list given back redraws its scroll bars through the X server under Wine, which a run did more often
    // than it wrote small files: the rows show a few times a second, the gauge at every percentage.
    if (now - lastListed >= 250) {
        lastListed = now;
        while (PeekMessageW(&message, nullptr, WM_LISTS_HELD, WM_LISTS_HELD, PM_REMOVE))
            DispatchMessageW(&message);
    }
    // A window whose painting does not validate it would come back at once: a bounded number of rounds.
    for (int round = 0; round < 64 && PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++round)
        DispatchMessageW(&message);
}

} // namespace vantrell
