// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QMainWindow>
#include <string>
#include <string_view>

#include "BatchRun.h"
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
class TStatusBar;
class TXPMenu;

// The main window. Every command is a handler below; each runs inside Dispatch, which shows the failure report for
// whatever a handler throws, so no exception ever reaches the Qt event loop.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 529;
    static constexpr int ClientHeight = 380;

    explicit TfrmMain(TPlatform& platform, QWidget* parent = nullptr);
    ~TfrmMain() override;

    void SetAboutBox(QWidget* aboutBox) { AboutBox_ = aboutBox; }

public slots:
    void BitBtn1Click();
    void mnuOperateE1Click();
    void mnuOperateU1Click();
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
    QMenu& BuildCharsetMenu(QMenu& operate);
    TDoubleByteSet FallbackCharset() const;
    QAction* AddMenuItem(QMenu& menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                         const char* picture, const QString& hint, THandler handler);
    void SetTabOrder();
    void FixClientSize();

    void Dispatch(THandler handler);
    void ReportFailure(std::string_view message);
    void RunCommand(TBatchDirection direction);
    void OpenSelectedOutput(TPlatform::TViewer viewer, const QString& nothingSelectedMessage);

    TPlatform& platform_;
    THintTracker* hints_ = nullptr;
    TXPMenu* XPMenu1_ = nullptr;
    QAction* mnuOperateM1_ = nullptr;  // checked: Encrypt writes the modern layout
    QActionGroup* mnuCharset1_ = nullptr;  // the set of undeclared pages; each item's data is its TDoubleByteSet
    QWidget* AboutBox_ = nullptr;
    std::string lastChoiceFirst_;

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
