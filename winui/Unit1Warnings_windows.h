// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantrell {

class TfrmMain;

enum TWarningsControlId : WORD {
    idWarningsList = 400,
    idWarningsCopy,
    idWarningsClose = IDCANCEL,  // Esc presses it
};

// The box's caption, its list's name for a screen reader, and its two buttons.
struct TListBoxTexts {
    std::string_view caption;
    std::string_view listName;
    std::string_view copy;
    std::string_view close;
};
TListBoxTexts WarningsTexts();
TListBoxTexts CheckResultTexts();

// What a run warns of, or what a page check found: a list whose rows the user reads, selects (several, with Shift
// and Ctrl) and copies (Ctrl+C or the copy button, one row a line; every row when none is selected), and a close
// button. Owned by the main window and shown without a modal loop, so the window stays usable; made at the first
// run that warns (check that ends), hidden on close, filled again by the next.
class TRunWarningsBox {
public:
    explicit TRunWarningsBox(TfrmMain& owner, const TListBoxTexts& texts = WarningsTexts());
    ~TRunWarningsBox();
    TRunWarningsBox(const TRunWarningsBox&) = delete;
    TRunWarningsBox& operator=(const TRunWarningsBox&) = delete;

    HWND Handle() const { return hwnd_; }
    HWND Control(WORD id) const { return GetDlgItem(hwnd_, id); }

    void Show(const std::vector<std::string>& rows);
    std::wstring CopyText() const;
    void Copy() const;
    // Tab, Esc and the buttons' Alt keys; true when the message was used.
    bool PreTranslate(MSG& message);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void LayOut();
    // Sized for a row `widest` pixels wide, centred on the main window.
    void Place(int widest);
    int Scale(int pixels) const;

    TfrmMain& owner_;
    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
};

} // namespace vantrell
