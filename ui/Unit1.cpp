// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <exception>

#include "CheckResultBox.h"
#include "Exception.h"
#include "FileListBox.h"
#include "HelpFile.h"
#include "HintTracker.h"
#include "RawText.h"
#include "StatusBar.h"
#include "Texts.h"
#include "GaugeBar.h"

namespace vantrell {

TfrmMain::TfrmMain(TPlatform& platform, QWidget* parent) : QMainWindow(parent), platform_(platform), form_(*this)
{
    hints_ = new THintTracker(this);
    BuildFrame();
    FileListBox1_->Bind(form_.InputList());
    FileListBox2_->Bind(form_.OutputList());
    Gauge1_->Bind(form_.Gauge());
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
    form_.ShowHint(hints_->CurrentHint().toStdString());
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
    form_.ReportFailure(message);
}

void TfrmMain::BitBtn1Click()
{
    const QList<std::string> chosen =
        platform_.ChooseOpenFiles(this, QtText(texts::OpenDialogFilter), form_.LastChoiceFirst());
    form_.FilesChosen({chosen.begin(), chosen.end()});
}

void TfrmMain::mnuFileAddDir1Click()
{
    form_.ChooseFolders();
}

void TfrmMain::FileListBox1DragDrop()
{
    form_.AddInputs({dropped_.begin(), dropped_.end()});
    dropped_.clear();
}

void TfrmMain::mnuOperateE1Click()
{
    form_.Run(TBatchDirection::Encrypt);
}

void TfrmMain::mnuOperateU1Click()
{
    form_.Run(TBatchDirection::Decrypt);
}

void TfrmMain::mnuOperateK1Click()
{
    form_.CheckLastRun();
}

void TfrmMain::Button3Click()
{
    form_.OpenSelectedOutput(form::TViewer::WebBrowser);
}

void TfrmMain::Button4Click()
{
    form_.OpenSelectedOutput(form::TViewer::TextEditor);
}

void TfrmMain::mnuHelpFile1Click()
{
    // Without the help file F1 does nothing at all: no viewer started on a missing file, no message.
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString helpFile = LocateHelpFile(QDir::currentPath(), programDir);
    if (!QFileInfo(helpFile).isFile() || platform_.OpenDocument(helpFile))
        return;
    const QString helpIndex = LocateHelpIndex(programDir);
    if (QFileInfo(helpIndex).isFile())
        platform_.OpenWith(TPlatform::TViewer::WebBrowser, TextToBytes(helpIndex));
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

namespace {

TPlatform::TIcon PlatformIcon(form::TIcon icon)
{
    switch (icon) {
    case form::TIcon::Information:
        return TPlatform::TIcon::Information;
    case form::TIcon::Error:
        return TPlatform::TIcon::Error;
    case form::TIcon::Question:
        break;
    }
    return TPlatform::TIcon::Question;
}

} // namespace

void TfrmMain::ShowMessage(std::string_view caption, const std::string& text, form::TIcon icon)
{
    platform_.ShowMessage(this, QtText(caption), BytesToText(text), PlatformIcon(icon));
}

bool TfrmMain::AskYesNo(std::string_view caption, const std::string& text)
{
    // A Qt label breaks only on LF, which is what the form puts between the path and the question.
    return platform_.AskYesNo(this, QtText(caption), BytesToText(text));
}

std::optional<form::TPasswordEntry> TfrmMain::AskPassword(bool twice)
{
    std::optional<std::pair<std::string, std::string>> typed = platform_.AskPassword(this, twice);
    return form::TakePasswordEntry(typed);
}

std::string TfrmMain::ChooseFolder(std::string_view instruction)
{
    return platform_.ChooseFolder(this, QtText(instruction));
}

std::vector<std::string> TfrmMain::ChooseInputFolders(std::string_view instruction)
{
    const QList<std::string> chosen = platform_.ChooseFolders(this, QtText(instruction));
    return {chosen.begin(), chosen.end()};
}

void TfrmMain::OpenWith(form::TViewer viewer, const std::string& path)
{
    platform_.OpenWith(viewer == form::TViewer::WebBrowser ? TPlatform::TViewer::WebBrowser
                                                           : TPlatform::TViewer::TextEditor,
                       path);
}

std::optional<std::vector<form::TCheckedPage>> TfrmMain::CheckPages(const std::vector<TJob>& jobs)
{
    return platform_.CheckPages(this, jobs);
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

void TfrmMain::Pause(int milliseconds)
{
    platform_.Pause(milliseconds);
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
