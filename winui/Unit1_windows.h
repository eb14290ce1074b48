// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MainForm.h"
#include "Menu.h"
#include "Platform_windows.h"

namespace vantrell {

class TAboutBox;

// Command numbers: a menu item and the button that shares its handler send the same one, so WM_COMMAND, the
// accelerators and the buttons meet in one switch. The menu's other items are numbered from cmdMenuFirst on.
enum TCommand : WORD {
    cmdFileAdd = 100,   // mnuFileAdd1, BitBtn1, Ctrl+O
    cmdFileExit,        // mnuFileExit1, Alt+X
    cmdEncrypt,         // mnuOperateE1, Button1, Ctrl+E, Alt+E
    cmdDecrypt,         // mnuOperateU1, Button2, Ctrl+U, Alt+U
    cmdView,            // Button3, Alt+V
    cmdEdit,            // Button4, Alt+D
    cmdHelpFile,        // mnuHelpFile1, F1
    cmdHelpAbout,       // mnuHelpAbout1
    cmdFileAddDir,      // mnuFileAddDir1, Ctrl+D
    cmdMenuFirst = 150, // mnuOperateM1, the mnuCharset1 group...: in the menu table's order
};

// Child windows that are not commands.
enum TControlId : WORD {
    idGroupBox1 = 200,
    idFileListBox1,
    idGroupBox2,
    idFileListBox2,
    idGauge1,
    idSB1,
};

// The main window on the Windows API: it draws the form (form/MainForm.h) and passes the user's actions to it.
// Every command runs inside Dispatch, which shows the failure report for whatever a handler throws, so no
// exception reaches the system's message dispatch.
class TfrmMain final : public form::TFormView {
public:
    static constexpr int ClientWidth = 529;
    static constexpr int ClientHeight = 380;

    explicit TfrmMain(TWinPlatform& platform);
    ~TfrmMain() override;
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    HWND Handle() const { return hwnd_; }
    HWND Control(WORD id) const { return GetDlgItem(hwnd_, id); }
    TAboutBox& AboutBox() { return *AboutBox_; }
    form::TMainForm& Form() { return form_; }
    int Dpi() const { return dpi_; }
    // The command number of a menu item of the table, by its name ("mnuOperateM1"); 0 when there is none.
    WORD MenuCommand(std::string_view name) const;

    // Accelerators, then keyboard navigation of the About box and of this window; true when the message was used.
    bool PreTranslate(MSG& message);

    void BitBtn1Click();
    void mnuOperateE1Click();
    void mnuOperateU1Click();
    void Button3Click();
    void Button4Click();
    void mnuHelpFile1Click();
    void mnuHelpAbout1Click();
    void mnuFileExit1Click();
    void FormActivate();
    void DisplayHint(std::string_view hint);

    TWinPlatform& Platform() { return platform_; }

    // What the form asks of its window.
    void ShowMessage(std::string_view caption, const std::string& text, form::TIcon icon) override;
    bool AskYesNo(std::string_view caption, const std::string& text) override;
    std::string ChooseFolder(std::string_view instruction) override;
    std::vector<std::string> ChooseInputFolders(std::string_view instruction) override;
    void OpenWith(form::TViewer viewer, const std::string& path) override;
    void Pause(int milliseconds) override;
    std::optional<form::TPasswordEntry> AskPassword(bool twice) override;
    int TextWidth(form::TListId list, std::string_view path) override;
    void ListChanged(form::TListId list) override;
    void GaugeChanged() override;
    void StatusChanged() override;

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
    void OnCommand(WORD command);
    void OnMenuItem(WORD command);
    void FilesDropped(HDROP drop);
    void OnMenuSelect(WORD item, WORD flags, HMENU menu);
    void MeasureMenuItem(MEASUREITEMSTRUCT& item);
    void DrawMenuItem(const DRAWITEMSTRUCT& item);
    LRESULT MenuChar(wchar_t key, HMENU menu);
    std::string_view HintOf(WORD command) const;

    // Defined beside the commands (Unit1Commands_windows.cpp), the one file that calls it.
    template <typename Handler>
    void Dispatch(Handler handler);

    int Scale(int pixels) const { return MulDiv(pixels, dpi_, 96); }

    TWinPlatform& platform_;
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
    TAboutBox* AboutBox_ = nullptr;

    // The menu table's items by command number, and what each owner-drawn item shows.
    std::map<WORD, const form::TMenuItem*> menuItems_;
    struct TMenuDrawItem {
        std::wstring caption;
        std::wstring shortcut;
        HICON picture = nullptr;
        bool radio = false;  // checked, it shows a dot rather than a tick
    };
    std::vector<std::unique_ptr<TMenuDrawItem>> menuDraw_;
    HMENU charsetMenu_ = nullptr;
    std::wstring charsetHint_;
};

// The program: registers the window classes, makes the main window and the About box, and runs the message loop.
int RunProgram(HINSTANCE instance, TWinPlatform& platform);

} // namespace vantrell
