// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstddef>

namespace vantrell {

enum TCheckProgressId : WORD {
    idCheckProgressLabel = 500,
    idCheckProgressBar,
    idCheckProgressCancel = IDCANCEL,  // Esc and the close box press it
};

// The page check's box: what it does, a bar of the pages done, and 取消. Centred on its owner, which it disables
// while it is up, so that no other command or input reaches the main window; its owner's loop is the caller's.
class TCheckProgressBox {
public:
    TCheckProgressBox(HWND owner, std::size_t total);
    ~TCheckProgressBox();
    TCheckProgressBox(const TCheckProgressBox&) = delete;
    TCheckProgressBox& operator=(const TCheckProgressBox&) = delete;

    HWND Handle() const { return hwnd_; }
    void SetDone(std::size_t done);
    // 取消, Esc or the close box since the box came up.
    bool Cancelled() const { return cancelled_; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    int Scale(int pixels) const { return MulDiv(pixels, dpi_, 96); }

    HWND owner_ = nullptr;
    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    bool cancelled_ = false;
};

} // namespace vantrell
