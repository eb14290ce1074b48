// SPDX-License-Identifier: MIT
#include "Unit1_windows.h"

#include <commctrl.h>

#include "RunPaint_windows.h"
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
    // One memory DC like the screen for every measure: a window's DC, taken and given back per output of a run,
    // cost more than the rest of the run under Wine.
    static HDC const measure = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(measure, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(measure, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(measure, old);
    return static_cast<int>(size.cx);
}

void TfrmMain::ListChanged(form::TListId list)
{
    const form::TFileList& entries = form_.List(list);
    HWND control = Control(ListControl(list));
    TShown& shown = shown_[list == form::TListId::Input ? 0 : 1];
    // Each change of the scroll bars is drawn at once, which under Wine cost more than writing the file: the rows
    // go in with redraw held off, the extent only when it changed.
    HoldListRedraw(control);
    if (shown.generation != entries.Generation() || shown.rows > entries.Size()) {
        SendMessageW(control, LB_RESETCONTENT, 0, 0);
        shown = {entries.Generation(), 0};
    }
    for (; shown.rows < entries.Size(); ++shown.rows)
        SendMessageW(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(entries.PathAt(shown.rows)).c_str()));
    if (SendMessageW(control, LB_GETHORIZONTALEXTENT, 0, 0) != entries.Extent())
        SendMessageW(control, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(entries.Extent()), 0);
    // Painted at the run's next look at the queue (PaintDuringRun), or by the message loop after a command.
}

void TfrmMain::GaugeChanged()
{
    const TGaugeState& gauge = form_.Gauge();
    HWND control = Control(idGauge1);
    // The control is there for screen readers, which read its percentage: it is told only when that or the range
    // changed, since under Wine each of its messages cost more than a small file's run. Drawn at once when the
    // percentage changes (kept in the control's user data, one more than it), as a run does not return to the
    // message loop.
    const LONG_PTR shown = gauge.PercentDone() + 1;
    const bool rangeChanged = gaugeRange_ != std::pair{gauge.MinValue(), gauge.MaxValue()};
    if (rangeChanged) {
        gaugeRange_ = {gauge.MinValue(), gauge.MaxValue()};
        SendMessageW(control, PBM_SETRANGE32, static_cast<WPARAM>(gauge.MinValue()), gauge.MaxValue());
    }
    if (rangeChanged || GetWindowLongPtrW(control, GWLP_USERDATA) != shown) {
        SendMessageW(control, PBM_SETPOS, static_cast<WPARAM>(gauge.Progress()), 0);
        SetWindowLongPtrW(control, GWLP_USERDATA, shown);
        InvalidateRect(control, nullptr, FALSE);
        UpdateWindow(control);
    }
    // The completion pause shows every output listed.
    if (gauge.Progress() == gauge.MaxValue())
        ReleaseListRedraw(hwnd_);
    // A page check has a box of its own whose loop takes its input (its 取消); a run has none.
    if (!form_.Checking())
        PaintDuringRun();
}

void TfrmMain::StatusChanged()
{
    SendMessageW(Control(idSB1), SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(Wide(form_.PanelText(1)).c_str()));
}

void TfrmMain::RunEnded(const std::vector<std::string>& warnings)
{
    // A run that failed may stop between two percentages: the control stands where the gauge does.
    SendMessageW(Control(idGauge1), PBM_SETPOS, static_cast<WPARAM>(form_.Gauge().Progress()), 0);
    StatusChanged();
    if (warnings.empty())
        return;
    if (!WarningsBox_)
        WarningsBox_ = std::make_unique<TRunWarningsBox>(*this);
    WarningsBox_->Show(warnings);
}

} // namespace vantrell
