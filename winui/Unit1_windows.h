// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MainForm.h"
#include "Menu.h"
#include "Platform_windows.h"

namespace vantrell {

class TAboutBox;
class TRunWarningsBox;

// The program's arguments from `commandLine` (GetCommandLineW), the program's name left out, each made a full
// path: the files and folders "Send to" or a user gave, for the input list.
std::vector<std::string> StartInputs(const wchar_t* commandLine);

// Registers the program's window class `name` (once per process: callers keep the answer in a static): the button
// face behind it, the arrow cursor and `icon` (none: the system's). True when it is registered.
bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HICON icon = nullptr);

// Child windows. The buttons do what the form does for their command (BitBtn1, Button1 and Button2 share a menu
// item's) or open the selected output (Button3, Button4).
enum TControlId : WORD {
    idBitBtn1 = 100,  // Ctrl+O through its item
    idButton1,        // Alt+E
    idButton2,        // Alt+U
    idButton3,        // Alt+V
    idButton4,        // Alt+D
    idGroupBox1 = 200,
    idFileListBox1,
    idGroupBox2,
    idFileListBox2,
    idGauge1,
    idSB1,
};

// The menu table's items are numbered from here on, in the table's order.
inline constexpr WORD idMenuFirst = 150;

// The main window on the Windows API: it draws the form (form/MainForm.h) and passes the user's actions to it; its
// boxes and dialogs are the form's, through the dialogs it is given. Every command runs inside Dispatch, which
// shows the failure report for whatever a command throws, so no exception reaches the system's message dispatch.
class TfrmMain final : public form::TFormView {
public:
    static constexpr int ClientWidth = 529;
    static constexpr int ClientHeight = 380;

    explicit TfrmMain(form::TDialogs& dialogs);
    ~TfrmMain() override;
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    HWND Handle() const { return hwnd_; }
    HWND Control(WORD id) const { return GetDlgItem(hwnd_, id); }
    TAboutBox& AboutBox() { return *AboutBox_; }
    // The warnings of the last run that had any; nullptr before.
    TRunWarningsBox* WarningsBox() { return WarningsBox_.get(); }
    // The result of the last page check that ended with one; nullptr before.
    TRunWarningsBox* CheckResultBox() { return CheckResultBox_.get(); }
    // Files and folders the program was started with, added to the input list.
    void AddStartInputs(const std::vector<std::string>& paths);
    int Dpi() const { return dpi_; }
    // The command number of a menu item of the table, by its name ("mnuOperateM1"); 0 when there is none.
    WORD MenuCommand(std::string_view name) const;

    // Accelerators, then keyboard navigation of the About box and of this window; true when the message was used.
    bool PreTranslate(MSG& message);

    void FormActivate();
    void DisplayHint(std::string_view hint);

    form::TDialogs& Dialogs() { return dialogs_; }

    // What the form asks of its window.
    void ShowCheckResult(const std::string& summary, const std::vector<std::string>& lines) override;
    int TextWidth(form::TListId list, std::string_view path) override;
    void ListChanged(form::TListId list) override;
    void GaugeChanged() override;
    void StatusChanged() override;
    void RunEnded(const std::vector<std::string>& warnings) override;
    void CloseWindow() override;
    void ShowAboutBox() override;
    void OpenHelpFile() override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK HintedButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                             DWORD_PTR self);
    static LRESULT CALLBACK InputListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self);
    static LRESULT CALLBACK GaugeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR self);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    void LayOut();
    void MakeFonts();
    void BuildMenu();
    void MakeAccelerators();
    void FixClientSize();
    void DpiChanged(int dpi, const RECT& suggested);
    void PaintHeader(HDC dc);
    void OnCommand(WORD id);
    // Every check mark of the menu as the form has it, after each command.
    void SyncChecks();
    void FilesDropped(HDROP drop);
    void DeletePressed();
    void OnMenuSelect(WORD item, WORD flags, HMENU menu);
    void MeasureMenuItem(MEASUREITEMSTRUCT& item);
    void DrawMenuItem(const DRAWITEMSTRUCT& item);
    LRESULT MenuChar(wchar_t key, HMENU menu);
    std::string_view HintOf(WORD id) const;

    // Defined beside the commands (Unit1Commands_windows.cpp), the one file that calls it.
    template <typename Handler>
    void Dispatch(Handler handler);

    int Scale(int pixels) const { return MulDiv(pixels, dpi_, 96); }

    form::TDialogs& dialogs_;
    form::TMainForm form_;
    HWND hwnd_ = nullptr;
    HACCEL accelerators_ = nullptr;
    HFONT windowFont_ = nullptr;
    HFONT headerFont_ = nullptr;
    HFONT menuFont_ = nullptr;
    int dpi_ = 96;
    bool hintsInstalled_ = false;
    // What each list control shows of its form list: the generation it was filled from and its rows.
    struct TShown {
        std::uint64_t generation = 0;
        int rows = 0;
    };
    TShown shown_[2];
    // The range the gauge control was last given (it starts at 0 to 100).
    std::pair<int, int> gaugeRange_{0, 100};
    TAboutBox* AboutBox_ = nullptr;
    std::unique_ptr<TRunWarningsBox> WarningsBox_;
    std::unique_ptr<TRunWarningsBox> CheckResultBox_;

    // The menu table's items by their number, and what each owner-drawn item shows.
    std::map<WORD, const form::TMenuItem*> menuItems_;
    struct TMenuDrawItem {
        std::wstring caption;
        std::wstring shortcut;
        HICON picture = nullptr;
        bool radio = false;  // checked, it shows a dot rather than a tick
    };
    std::vector<std::unique_ptr<TMenuDrawItem>> menuDraw_;
};

// The program: registers the window classes, makes the main window and the About box, and runs the message loop.
int RunProgram(HINSTANCE instance, form::TDialogs& dialogs);

} // namespace vantrell
