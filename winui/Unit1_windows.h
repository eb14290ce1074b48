// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BatchRun.h"
#include "Gauge.h"
#include "Platform_windows.h"

namespace vantrell {

class TAboutBox;

// Command numbers: a menu item and the button that shares its handler send the same one, so WM_COMMAND, the
// accelerators and the buttons meet in one switch.
enum TCommand : WORD {
    cmdFileAdd = 100,   // mnuFileAdd1, BitBtn1, Ctrl+O
    cmdFileExit,        // mnuFileExit1, Alt+X
    cmdEncrypt,         // mnuOperateE1, Button1, Ctrl+E, Alt+E
    cmdDecrypt,         // mnuOperateU1, Button2, Ctrl+U, Alt+U
    cmdModernLayout,    // mnuOperateM1
    cmdCharsetGbk,      // mnuCharsetG1 .. mnuCharsetN1, in this order
    cmdCharsetBig5,
    cmdCharsetShiftJis,
    cmdCharsetNone,
    cmdView,            // Button3, Alt+V
    cmdEdit,            // Button4, Alt+D
    cmdHelpFile,        // mnuHelpFile1, F1
    cmdHelpAbout,       // mnuHelpAbout1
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

// The main window on the Windows API. Every command is a handler below, run inside Dispatch, which shows the
// failure report for whatever a handler throws, so no exception reaches the system's message dispatch.
class TfrmMain {
public:
    static constexpr int ClientWidth = 529;
    static constexpr int ClientHeight = 380;

    explicit TfrmMain(TWinPlatform& platform);
    ~TfrmMain();
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    HWND Handle() const { return hwnd_; }
    HWND Control(WORD id) const { return GetDlgItem(hwnd_, id); }
    TAboutBox& AboutBox() { return *AboutBox_; }
    // The input list and output list as the run holds them, in UTF-8.
    const std::vector<std::string>& InputPaths() const { return inputs_; }
    const std::vector<std::string>& OutputPaths() const { return outputs_; }
    const TGaugeState& GaugeState() const { return gauge_; }
    // The text of the status bar's hint panel, as DisplayHint last set it.
    const std::string& CurrentHint() const { return hint_; }
    int Dpi() const { return dpi_; }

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

    // Used by the run's host.
    void AppendOutput(const std::string& path);
    void SetGauge(const TGaugeState& state);
    TWinPlatform& Platform() { return platform_; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK HintedButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                             DWORD_PTR self);
    static LRESULT CALLBACK GaugeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR self);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    void LayOut();
    void MakeFonts();
    void BuildMenu();
    void FixClientSize();
    void PaintHeader(HDC dc);
    void OnCommand(WORD command);
    void OnMenuSelect(WORD item, WORD flags, HMENU menu);
    void SetCharset(WORD command);
    void SetListPaths(WORD listId, const std::vector<std::string>& paths);
    void MeasureMenuItem(MEASUREITEMSTRUCT& item);
    void DrawMenuItem(const DRAWITEMSTRUCT& item);
    LRESULT MenuChar(wchar_t key, HMENU menu);

    template <typename Handler>
    void Dispatch(Handler handler);
    void ReportFailure(std::string_view message);
    void RunCommand(TBatchDirection direction);
    void OpenSelectedOutput(TWinPlatform::TViewer viewer, std::string_view nothingSelectedMessage);

    int Scale(int pixels) const { return MulDiv(pixels, dpi_, 96); }

    TWinPlatform& platform_;
    HWND hwnd_ = nullptr;
    HACCEL accelerators_ = nullptr;
    HFONT windowFont_ = nullptr;
    HFONT headerFont_ = nullptr;
    HFONT menuFont_ = nullptr;
    int dpi_ = 96;
    bool hintsInstalled_ = false;
    std::string hint_;
    bool modernLayout_ = false;
    TDoubleByteSet charset_ = TDoubleByteSet::Gbk;
    std::string lastChoiceFirst_;
    std::vector<std::string> inputs_;
    std::vector<std::string> outputs_;
    TGaugeState gauge_;
    // The widest output entry measured so far and how many entries that covers, so a run's appends cost O(n).
    int measuredWidth_ = 0;
    size_t measuredCount_ = 0;
    TAboutBox* AboutBox_ = nullptr;
    // What an owner-drawn menu item shows.
    struct TMenuDrawItem {
        std::wstring caption;
        std::wstring shortcut;
        HICON picture = nullptr;
        bool radio = false;  // checked, it shows a dot rather than a tick
    };
    std::vector<std::unique_ptr<TMenuDrawItem>> menuItems_;
    HMENU charsetMenu_ = nullptr;
};

// Sets a list box's horizontal extent to its widest entry, measured in the list's own font, plus 15 pixels, from
// entry `from` on, given the widest of the entries before it; returns the new widest. 0 for an empty list.
int FitListBoxExtent(HWND list, int from = 0, int widestSoFar = 0);

// The program: registers the window classes, makes the main window and the About box, and runs the message loop.
int RunProgram(HINSTANCE instance, TWinPlatform& platform);

} // namespace vantrell
