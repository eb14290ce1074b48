// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QMainWindow>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "BatchRun.h"
#include "Dialogs.h"
#include "MainForm.h"
#include "Menu.h"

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
class TRunWarningsBox;
class TStatusBar;
class TXPMenu;

// The arguments the program was started with, after Qt took its own, as input paths: each absolute, a relative
// one under `currentFolder`; bytes as given, so a name that is not UTF-8 stays the same file.
std::vector<std::string> StartInputs(int argc, char** argv, const std::string& currentFolder);

// The main window. It draws a form::TMainForm, which holds the lists, the gauge and the status bar and does every
// command; its boxes and dialogs are the form's, through the dialogs the window is given. Every menu item and button
// runs inside Dispatch, which shows the failure report for whatever a command throws, so no exception ever reaches
// the Qt event loop.
class TfrmMain : public QMainWindow, private form::TFormView {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 529;
    static constexpr int ClientHeight = 380;

    explicit TfrmMain(form::TDialogs& dialogs, QWidget* parent = nullptr);
    ~TfrmMain() override;

    void SetAboutBox(QWidget* aboutBox) { AboutBox_ = aboutBox; }
    // Files and folders the program was started with (a file manager's "Open with"), added to the input list.
    void AddStartInputs(const std::vector<std::string>& paths);

public slots:
    void FileListBox1DragDrop();
    void Button3Click();
    void Button4Click();
    void FormActivate();
    void DisplayHint();

protected:
    bool event(QEvent* event) override;

private:
    void BuildFrame();
    void BuildHeader(QWidget& client);
    void BuildInputGroup(QWidget& client);
    void BuildOutputGroup(QWidget& client);
    void BuildFooter(QWidget& client);
    void BuildMenu();
    void AddMenuItems(QMenu& menu, std::span<const form::TMenuItem> items, QList<QMenu*>& tracked);
    QAction* AddMenuItem(QMenu& menu, const form::TMenuItem& item);
    // Every check mark of the menu as the form has it, after each command.
    void SyncChecks();
    void SetTabOrder();
    void FixClientSize();

    void Dispatch(const std::function<void()>& command);
    // What the button that shares `command`'s menu item does.
    void Execute(form::TCommand command);

    // form::TFormView
    void ShowCheckResult(const std::string& summary, const std::vector<std::string>& lines) override;
    int TextWidth(form::TListId list, std::string_view path) override;
    void ListChanged(form::TListId list) override;
    void GaugeChanged() override;
    void StatusChanged() override;
    void RunEnded(const std::vector<std::string>& warnings) override;
    void CloseWindow() override;
    void ShowAboutBox() override;
    void OpenHelpFile() override;

    form::TDialogs& dialogs_;
    form::TMainForm form_;
    QList<std::pair<QAction*, const form::TMenuItem*>> checks_;  // the menu's check and choice items
    THintTracker* hints_ = nullptr;
    TXPMenu* XPMenu1_ = nullptr;
    QWidget* AboutBox_ = nullptr;
    TCheckResultBox* CheckBox_ = nullptr;  // made at the first check
    TRunWarningsBox* WarningsBox_ = nullptr;  // made at the first run that warns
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
