// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <exception>

#include "Exception.h"
#include "FileListBox.h"
#include "HelpFile.h"
#include "HintTracker.h"
#include "RawText.h"
#include "StatusBar.h"
#include "Texts.h"
#include "WindowBatchHost.h"

namespace vantrell {

TfrmMain::TfrmMain(TPlatform& platform, QWidget* parent) : QMainWindow(parent), platform_(platform)
{
    hints_ = new THintTracker(this);
    BuildFrame();
    BuildMenu();
    SetTabOrder();
    FixClientSize();
}

TfrmMain::~TfrmMain() = default;

bool TfrmMain::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StatusTip:
        // Qt's own status-tip path would take over the status bar; hints reach it through DisplayHint only.
        return true;
    case QEvent::WindowActivate:
        FormActivate();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void TfrmMain::FormActivate()
{
    connect(hints_, &THintTracker::HintChanged, this, &TfrmMain::DisplayHint, Qt::UniqueConnection);
}

void TfrmMain::DisplayHint()
{
    SB1_->SetPanelText(1, hints_->CurrentHint());
}

void TfrmMain::Dispatch(THandler handler)
{
    try {
        (this->*handler)();
    } catch (const Exception& failure) {
        ReportFailure(failure.Message());
    } catch (const std::exception& failure) {
        ReportFailure(failure.what());
    }
}

void TfrmMain::ReportFailure(std::string_view message)
{
    try {
        platform_.ShowMessage(this, texts::ProgramTitle, BytesToText(FailureReportText(message)), TPlatform::TIcon::Error);
    } catch (const std::exception&) {
        // Nothing is left to tell the user with; the window goes on.
    }
}

void TfrmMain::BitBtn1Click()
{
    const QList<std::string> chosen = platform_.ChooseOpenFiles(this, texts::OpenDialogFilter, lastChoiceFirst_);
    if (!chosen.isEmpty())
        lastChoiceFirst_ = chosen.front();
    FileListBox1_->SetPaths(chosen);
    FitListBoxExtent(*FileListBox1_);
}

void TfrmMain::mnuOperateE1Click()
{
    RunCommand(TBatchDirection::Encrypt);
}

void TfrmMain::mnuOperateU1Click()
{
    RunCommand(TBatchDirection::Decrypt);
}

void TfrmMain::RunCommand(TBatchDirection direction)
{
    TWindowBatchHost host(*this, platform_, *FileListBox1_, *FileListBox2_, *Gauge1_);
    const TPageLayout layout = mnuOperateM1_->isChecked() ? TPageLayout::Modern : TPageLayout::Classic;
    const TBatchOutcome outcome =
        RunBatch(direction, host, {.layout = layout, .fallbackCharset = FallbackCharset()});
    if (outcome.end == TBatchEnd::Failed)
        ReportFailure(outcome.failures.front().message);
}

void TfrmMain::Button3Click()
{
    OpenSelectedOutput(TPlatform::TViewer::WebBrowser, texts::NothingToViewMessage);
}

void TfrmMain::Button4Click()
{
    OpenSelectedOutput(TPlatform::TViewer::TextEditor, texts::NothingToEditMessage);
}

void TfrmMain::OpenSelectedOutput(TPlatform::TViewer viewer, const QString& nothingSelectedMessage)
{
    const QList<QListWidgetItem*> selected = FileListBox2_->selectedItems();
    if (selected.isEmpty()) {
        platform_.ShowMessage(this, texts::InformationCaption, nothingSelectedMessage,
                              TPlatform::TIcon::Information);
        return;
    }
    platform_.OpenWith(viewer, FileListBox2_->PathAt(FileListBox2_->row(selected.front())));
}

void TfrmMain::mnuHelpFile1Click()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    if (!platform_.OpenDocument(LocateHelpFile(QDir::currentPath(), programDir)))
        platform_.OpenWith(TPlatform::TViewer::WebBrowser, TextToBytes(LocateHelpIndex(programDir)));
}

void TfrmMain::mnuHelpAbout1Click()
{
    if (AboutBox_ == nullptr)
        return;
    AboutBox_->show();
    AboutBox_->raise();
    AboutBox_->activateWindow();
}

void TfrmMain::mnuFileExit1Click()
{
    close();
}

} // namespace vantrell
