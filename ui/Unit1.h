// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <span>
#include <QMainWindow>
#include <string>
#include <string_view>

#include "BatchRun.h"
#include "MainForm.h"
#include "Menu.h"
#include "Platform.h"

class QAction;
class QActionGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace vantrell {

class TFileListBox;
class TGaugeBar;
class THintTracker;
class TCheckResultBox;
class TStatusBar;
class TXPMenu;

// The main window. It draws a form::TMainForm, which holds the lists, the gauge and the status bar and decides what
// each command does to them. Every command is a handler below; each runs inside Dispatch, which shows the failure
// report for whatever a handler throws, so no exception ever reaches the Qt event loop.
class TfrmMain : public QMainWindow, private form::TFormView {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 529;
    static constexpr int ClientHeight = 380;

    explicit TfrmMain(TPlatform& platform, QWidget* parent = nullptr);
    ~TfrmMain() override;

    void SetAboutBox(QWidget* aboutBox) { AboutBox_ = aboutBox; }

public slots:
    void BitBtn1Click();
    void mnuFileAddDir1Click();
    void FileListBox1DragDrop();
    void mnuOperateE1Click();
    void mnuOperateU1Click();
    void mnuOperateK1Click();
    void Button3Click();
    void Button4Click();
    void mnuHelpFile1Click();
    void mnuHelpAbout1Click();
    void mnuFileExit1Click();
    void FormActivate();
    void DisplayHint();

protected:
    bool event(QEvent* event) override;

private:
    using THandler = void (TfrmMain::*)();

    void BuildFrame();
    void BuildHeader(QWidget& client);
    void BuildInputGroup(QWidget& client);
    void BuildOutputGroup(QWidget& client);
    void BuildFooter(QWidget& client);
    void BuildMenu();
    void AddMenuItems(QMenu& menu, std::span<const form::TMenuItem> items, QList<QMenu*>& tracked);
    QAction* AddMenuItem(QMenu& menu, const form::TMenuItem& item);
    // The modern and locked layout items exclude each other: their checks follow the form's layout.
    void SyncLayoutChecks();
    void SetTabOrder();
    void FixClientSize();

    void Dispatch(THandler handler);
    void ReportFailure(std::string_view message);

    // form::TFormView
    void ShowMessage(std::string_view caption, const std::string& text, form::TIcon icon) override;
    bool AskYesNo(std::string_view caption, const std::string& text) override;
    std::string ChooseFolder(std::string_view instruction) override;
    std::vector<std::string> ChooseInputFolders(std::string_view instruction) override;
    void OpenWith(form::TViewer viewer, const std::string& path) override;
    std::optional<std::vector<form::TCheckedPage>> CheckPages(const std::vector<TJob>& jobs) override;
    void ShowCheckResult(const std::string& summary, const std::vector<std::string>& lines) override;
    void Pause(int milliseconds) override;
    std::optional<form::TPasswordEntry> AskPassword(bool twice) override;
    int TextWidth(form::TListId list, std::string_view path) override;
    void ListChanged(form::TListId list) override;
    void GaugeChanged() override;
    void StatusChanged() override;

    TPlatform& platform_;
    form::TMainForm form_;
    THintTracker* hints_ = nullptr;
    TXPMenu* XPMenu1_ = nullptr;
    QWidget* AboutBox_ = nullptr;
    TCheckResultBox* CheckBox_ = nullptr;  // made at the first check
    QList<std::string> dropped_;  // what FileListBox1DragDrop adds

    QPushButton* BitBtn1_ = nullptr;
    QGroupBox* GroupBox1_ = nullptr;
    TFileListBox* FileListBox1_ = nullptr;
    QPushButton* Button1_ = nullptr;
    QPushButton* Button2_ = nullptr;
    QGroupBox* GroupBox2_ = nullptr;
    TFileListBox* FileListBox2_ = nullptr;
    QPushButton* Button3_ = nullptr;
    QPushButton* Button4_ = nullptr;
    TGaugeBar* Gauge1_ = nullptr;
    TStatusBar* SB1_ = nullptr;
};

} // namespace vantrell
