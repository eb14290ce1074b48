// SPDX-License-Identifier: MIT
#include "Unit1_windows.h"

#include <commctrl.h>

#include "Unit1Warnings_windows.h"

// What the form asks of the main window during a run and after: the lists, gauge and status bar redrawn from the
// form's state.
namespace vantrell {

namespace {

WORD ListControl(form::TListId list)
{
    return list == form::TListId::Input ? idFileListBox1 : idFileListBox2;
}

} // namespace

int TfrmMain::TextWidth(form::TListId list, std::string_view path)
{
    HWND control = Control(ListControl(list));
    const std::wstring text = Wide(path);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return static_cast<int>(size.cx);
}

void TfrmMain::ListChanged(form::TListId list)
{
    const form::TFileList& entries = form_.List(list);
    HWND control = Control(ListControl(list));
    TShown& shown = shown_[list == form::TListId::Input ? 0 : 1];
    if (shown.generation != entries.Generation() || shown.rows > entries.Size()) {
        SendMessageW(control, WM_SETREDRAW, FALSE, 0);
        SendMessageW(control, LB_RESETCONTENT, 0, 0);
        shown = {entries.Generation(), 0};
    }
    for (; shown.rows < entries.Size(); ++shown.rows)
        SendMessageW(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(entries.PathAt(shown.rows)).c_str()));
    SendMessageW(control, WM_SETREDRAW, TRUE, 0);
    SendMessageW(control, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(entries.Extent()), 0);
    // A run does not return to the message loop: show the new row now.
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
}

void TfrmMain::GaugeChanged()
{
    const TGaugeState& gauge = form_.Gauge();
    HWND control = Control(idGauge1);
    SendMessageW(control, PBM_SETRANGE32, static_cast<WPARAM>(gauge.MinValue()), gauge.MaxValue());
    SendMessageW(control, PBM_SETPOS, static_cast<WPARAM>(gauge.Progress()), 0);
    UpdateWindow(control);
}

void TfrmMain::StatusChanged()
{
    SendMessageW(Control(idSB1), SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(Wide(form_.PanelText(1)).c_str()));
}

void TfrmMain::RunEnded(const std::vector<std::string>& warnings)
{
    StatusChanged();
    if (warnings.empty())
        return;
    if (!WarningsBox_)
        WarningsBox_ = std::make_unique<TRunWarningsBox>(*this);
    WarningsBox_->Show(warnings);
}

} // namespace vantrell
