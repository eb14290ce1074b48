#include "Unit1.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "HintTracker.h"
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

    QMenu& file = *AddMenu(bar, "mnuFile1", QStringLiteral("文件(&F)"));
    AddMenuItem(file, "mnuFileAdd1", QStringLiteral("选择文件(&A)..."), QKeySequence(Qt::CTRL | Qt::Key_O),
                ImageList1[0], QStringLiteral("选择您要加密或解密的一个或多个文件。"), &TfrmMain::BitBtn1Click);
    AddSeparator(file, "mnuFileBar1");
    AddMenuItem(file, "mnuFileExit1", QStringLiteral("退出(&X)"), QKeySequence(Qt::ALT | Qt::Key_X), nullptr,
                QStringLiteral("退出 Vantrell。"), &TfrmMain::mnuFileExit1Click);

    QMenu& operate = *AddMenu(bar, "mnuOperate1", QStringLiteral("操作(&O)"));
    AddMenuItem(operate, "mnuOperateE1", QStringLiteral("加密(&E)"), QKeySequence(Qt::CTRL | Qt::Key_E),
                ImageList1[1], QStringLiteral("加密文件列表中的所有文件。"), &TfrmMain::mnuOperateE1Click);
    AddMenuItem(operate, "mnuOperateU1", QStringLiteral("解密(&U)"), QKeySequence(Qt::CTRL | Qt::Key_U),
                ImageList1[2], QStringLiteral("解密文件列表中的所有文件。"), &TfrmMain::mnuOperateU1Click);

    QMenu& help = *AddMenu(bar, "mnuHelp1", QStringLiteral("帮助(&H)"));
    AddMenuItem(help, "mnuHelpFile1", QStringLiteral("帮助文档(&H)..."), QKeySequence(Qt::Key_F1), nullptr,
                QStringLiteral("查看 Vantrell 的帮助文档。"), &TfrmMain::mnuHelpFile1Click);
    AddSeparator(help, "mnuHelpBar1");
    AddMenuItem(help, "mnuHelpAbout1", QStringLiteral("关于(&A)..."), QKeySequence(), ImageList1[3],
                QStringLiteral("关于 Vantrell 的信息。"), &TfrmMain::mnuHelpAbout1Click);

    for (QMenu* menu : {&file, &operate, &help})
        hints_->TrackMenu(*menu);
    connect(&bar, &QMenuBar::hovered, hints_, [this](QAction* title) { hints_->SetHintOfAction(title); });

    XPMenu1_ = new TXPMenu(this);
    XPMenu1_->setObjectName(QStringLiteral("XPMenu1"));
    XPMenu1_->Attach(bar);
}

} // namespace vantrell
