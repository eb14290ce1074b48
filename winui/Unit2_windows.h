// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace vantrell {

class TfrmMain;

// Child windows of the About box.
enum TAboutControlId : WORD {
    idProgramIcon = 300,
    idProductName,
    idVersion,
    idCopyright,
    idLabel2,
    idLabel1,
    idOKButton = IDOK,  // Enter presses it, as the box's default button
};

// The About box: made hidden with the main window and owned by it; shown without a modal loop, hidden on close.
class TAboutBox {
public:
    explicit TAboutBox(TfrmMain& owner);
    ~TAboutBox();
    TAboutBox(const TAboutBox&) = delete;
    TAboutBox& operator=(const TAboutBox&) = delete;

    HWND Handle() const { return hwnd_; }
    HWND Control(WORD id) const { return GetDlgItem(hwnd_, id); }

    void Show();
    void OKButtonClick();
    void Label1Click();
    // Keyboard navigation of the box (Enter, Alt+O); true when the message was used.
    bool PreTranslate(MSG& message);
    // With the main window's end.
    void Destroy();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void LayOut();
    int Scale(int pixels) const;

    TfrmMain& owner_;
    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    bool placed_ = false;
};

} // namespace vantrell
