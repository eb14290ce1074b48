// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "HintTracker.h"
#include "Texts.h"
#include "XPMenu.h"

namespace vantrell {

namespace {

// ImageList1: the menu's 24 by 24 pictures, by index.
constexpr const char* ImageList1[] = {
    ":/vantrell/menu-open.xpm",
    ":/vantrell/menu-encrypt.xpm",
    ":/vantrell/menu-decrypt.xpm",
    ":/vantrell/menu-about.xpm",
};

QMenu* AddMenu(QMenuBar& bar, const char* name, const QString& caption)
{
    auto* menu = bar.addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

void AddSeparator(QMenu& menu, const char* name)
{
    menu.addSeparator()->setObjectName(QString::fromLatin1(name));
}

} // namespace

QAction* TfrmMain::AddMenuItem(QMenu& menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                               const char* picture, const QString& hint, THandler handler)
{
    auto* action = menu.addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    action->setStatusTip(hint);
    if (picture != nullptr)
        action->setIcon(QIcon(QString::fromLatin1(picture)));
    connect(action, &QAction::triggered, this, [this, handler] { Dispatch(handler); });
    return action;
}

void TfrmMain::BuildMenu()
{
    QMenuBar& bar = *menuBar();
    bar.setObjectName(QStringLiteral("MainMenu1"));
    bar.setNativeMenuBar(false);

    QMenu& file = *AddMenu(bar, "mnuFile1", texts::FileMenuCaption);
    AddMenuItem(file, "mnuFileAdd1", texts::ChooseFilesMenuCaption, QKeySequence(Qt::CTRL | Qt::Key_O),
                ImageList1[0], texts::ChooseFilesHint, &TfrmMain::BitBtn1Click);
    AddSeparator(file, "mnuFileBar1");
    AddMenuItem(file, "mnuFileExit1", texts::ExitMenuCaption, QKeySequence(Qt::ALT | Qt::Key_X), nullptr,
                texts::ExitHint, &TfrmMain::mnuFileExit1Click);

    QMenu& operate = *AddMenu(bar, "mnuOperate1", texts::OperateMenuCaption);
    AddMenuItem(operate, "mnuOperateE1", texts::EncryptCaption, QKeySequence(Qt::CTRL | Qt::Key_E),
                ImageList1[1], texts::EncryptHint, &TfrmMain::mnuOperateE1Click);
    AddMenuItem(operate, "mnuOperateU1", texts::DecryptCaption, QKeySequence(Qt::CTRL | Qt::Key_U),
                ImageList1[2], texts::DecryptHint, &TfrmMain::mnuOperateU1Click);
    // Last, so every item before it keeps its place; off at start, as nothing is kept between runs.
    AddSeparator(operate, "mnuOperateBar1");
    mnuOperateM1_ = operate.addAction(texts::ModernLayoutCaption);
    mnuOperateM1_->setObjectName(QStringLiteral("mnuOperateM1"));
    mnuOperateM1_->setCheckable(true);
    mnuOperateM1_->setStatusTip(texts::ModernLayoutHint);
    QMenu& charsets = BuildCharsetMenu(operate);

    QMenu& help = *AddMenu(bar, "mnuHelp1", texts::HelpMenuCaption);
    AddMenuItem(help, "mnuHelpFile1", texts::HelpFileMenuCaption, QKeySequence(Qt::Key_F1), nullptr,
                texts::HelpFileHint, &TfrmMain::mnuHelpFile1Click);
    AddSeparator(help, "mnuHelpBar1");
    AddMenuItem(help, "mnuHelpAbout1", texts::AboutMenuCaption, QKeySequence(), ImageList1[3],
                texts::AboutHint, &TfrmMain::mnuHelpAbout1Click);

    for (QMenu* menu : {&file, &operate, &charsets, &help})
        hints_->TrackMenu(*menu);
    connect(&bar, &QMenuBar::hovered, hints_, [this](QAction* title) { hints_->SetHintOfAction(title); });

    XPMenu1_ = new TXPMenu(this);
    XPMenu1_->setObjectName(QStringLiteral("XPMenu1"));
    XPMenu1_->Attach(bar);
}

// Off the 操作 menu's end, after the modern item: which double-byte set a page that declares none is in. GBK, the
// set of the system the program comes from, is checked at start, as nothing is kept between runs.
QMenu& TfrmMain::BuildCharsetMenu(QMenu& operate)
{
    QMenu* charsets = operate.addMenu(texts::FallbackCharsetCaption);
    charsets->setObjectName(QStringLiteral("mnuCharset1"));
    charsets->menuAction()->setObjectName(QStringLiteral("mnuCharset1"));
    charsets->menuAction()->setStatusTip(texts::FallbackCharsetHint);
    mnuCharset1_ = new QActionGroup(charsets);
    const struct {
        const char* name;
        const QString& caption;
        TDoubleByteSet set;
    } items[] = {
        {"mnuCharsetG1", texts::CharsetGbkCaption, TDoubleByteSet::Gbk},
        {"mnuCharsetB1", texts::CharsetBig5Caption, TDoubleByteSet::Big5},
        {"mnuCharsetS1", texts::CharsetShiftJisCaption, TDoubleByteSet::ShiftJis},
        {"mnuCharsetN1", texts::CharsetNoneCaption, TDoubleByteSet::None},
    };
    for (const auto& item : items) {
        QAction* action = charsets->addAction(item.caption);
        action->setObjectName(QString::fromLatin1(item.name));
        action->setCheckable(true);
        action->setData(static_cast<int>(item.set));
        action->setStatusTip(texts::FallbackCharsetHint);
        mnuCharset1_->addAction(action);
    }
    mnuCharset1_->actions().front()->setChecked(true);
    return *charsets;
}

TDoubleByteSet TfrmMain::FallbackCharset() const
{
    return static_cast<TDoubleByteSet>(mnuCharset1_->checkedAction()->data().toInt());
}

} // namespace vantrell
