// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <exception>

#include "CheckResultBox.h"
#include "RunWarningsBox.h"
#include "Exception.h"
#include "FileListBox.h"
#include "HelpFile.h"
#include "HintTracker.h"
#include "RawText.h"
#include "StatusBar.h"
#include "Texts.h"
#include "GaugeBar.h"

namespace vantrell {

TfrmMain::TfrmMain(form::TDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), form_(*this, dialogs)
{
    dialogs_.SetOwner(static_cast<QWidget*>(this));
    hints_ = new THintTracker(this);
    BuildFrame();
    FileListBox1_->Bind(form_.InputList());
    FileListBox2_->Bind(form_.OutputList());
    Gauge1_->Bind(form_.Gauge());
    BuildMenu();
    SetTabOrder();
    FixClientSize();
}

TfrmMain::~TfrmMain()
{
    dialogs_.SetOwner(nullptr);
}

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
    // The window is activated many times; the unique connection refuses repeats, so one hint
    // change still calls DisplayHint once.
    connect(hints_, &THintTracker::HintChanged, this, &TfrmMain::DisplayHint, Qt::UniqueConnection);
}

void TfrmMain::DisplayHint()
{
    form_.ShowHint(hints_->CurrentHint().toStdString());
}

void TfrmMain::Dispatch(const std::function<void()>& command)
{
    try {
        command();
    } catch (const Exception& failure) {
        form_.ReportFailure(failure.Message());
    } catch (const std::exception& failure) {
        form_.ReportFailure(failure.what());
    }
}

void TfrmMain::Execute(form::TCommand command)
{
    if (const form::TMenuItem* item = form::FindMenuItem(command))
        Dispatch([this, item] { form_.Execute(*item); });
}

void TfrmMain::FileListBox1DragDrop()
{
    Dispatch([this] { form_.AddInputs({dropped_.begin(), dropped_.end()}); });
    dropped_.clear();
}

void TfrmMain::Button3Click()
{
    Dispatch([this] { form_.OpenSelectedOutput(form::TViewer::WebBrowser); });
}

void TfrmMain::Button4Click()
{
    Dispatch([this] { form_.OpenSelectedOutput(form::TViewer::TextEditor); });
}

void TfrmMain::OpenHelpFile()
{
    // Without the help file F1 does nothing at all: no viewer started on a missing file, no message.
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString helpFile = LocateHelpFile(QDir::currentPath(), programDir);
    if (!QFileInfo(helpFile).isFile() || dialogs_.OpenDocument(TextToBytes(helpFile)))
        return;
    const QString helpIndex = LocateHelpIndex(programDir);
    if (QFileInfo(helpIndex).isFile())
        dialogs_.OpenWith(form::TViewer::WebBrowser, TextToBytes(helpIndex));
}

void TfrmMain::ShowAboutBox()
{
    if (AboutBox_ == nullptr)
        return;
    AboutBox_->show();
    AboutBox_->raise();
    AboutBox_->activateWindow();
}

void TfrmMain::CloseWindow()
{
    close();
}

void TfrmMain::ShowCheckResult(const std::string& summary, const std::vector<std::string>& lines)
{
    if (CheckBox_ == nullptr)
        CheckBox_ = new TCheckResultBox(this);
    QStringList rows;
    for (const std::string& line : lines)
        rows << BytesToText(line);
    CheckBox_->SetResult(BytesToText(summary), rows);
    CheckBox_->show();
    CheckBox_->raise();
    CheckBox_->activateWindow();
}

void TfrmMain::RunEnded(const std::vector<std::string>& warnings)
{
    StatusChanged();
    if (warnings.empty())
        return;
    if (WarningsBox_ == nullptr)
        WarningsBox_ = new TRunWarningsBox(this);
    QStringList rows;
    for (const std::string& row : warnings)
        rows << BytesToText(row);
    WarningsBox_->SetRows(rows);
    WarningsBox_->show();
    WarningsBox_->raise();
}

std::vector<std::string> StartInputs(int argc, char** argv, const std::string& currentFolder)
{
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.empty())
            continue;
        if (argument.front() == '/' || currentFolder.empty())
            paths.push_back(argument);
        else
            paths.push_back(currentFolder + (currentFolder.back() == '/' ? "" : "/") + argument);
    }
    return paths;
}

void TfrmMain::AddStartInputs(const std::vector<std::string>& paths)
{
    Dispatch([&] { form_.AddInputs(paths); });
}

int TfrmMain::TextWidth(form::TListId list, std::string_view path)
{
    return EntryWidth(list == form::TListId::Input ? *FileListBox1_ : *FileListBox2_, path);
}

void TfrmMain::ListChanged(form::TListId list)
{
    (list == form::TListId::Input ? FileListBox1_ : FileListBox2_)->Refresh();
}

void TfrmMain::GaugeChanged()
{
    Gauge1_->Refresh();
}

void TfrmMain::StatusChanged()
{
    SB1_->SetPanelText(1, QtText(form_.PanelText(1)));
}

} // namespace vantrell
