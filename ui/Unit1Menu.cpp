// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>

#include "HintTracker.h"
#include "RawText.h"
#include "XPMenu.h"

namespace vantrell {

namespace {

QMenu* AddMenu(QMenuBar& bar, std::string_view name, const QString& caption)
{
    auto* menu = bar.addMenu(caption);
    const QString objectName = QtText(name);
    menu->setObjectName(objectName);
    menu->menuAction()->setObjectName(objectName);
    return menu;
}

// The handler of each command the menu table names; the check items keep their state in the form.
using THandler = void (TfrmMain::*)();

} // namespace

void TfrmMain::SyncLayoutChecks()
{
    const struct {
        const char* name;
        bool checked;
    } checks[] = {{"mnuOperateM1", form_.ModernLayout()}, {"mnuOperateL1", form_.LockedLayout()}};
    for (const auto& check : checks)
        if (auto* action = findChild<QAction*>(QString::fromLatin1(check.name)); action != nullptr) {
            const QSignalBlocker blocker(action);
            action->setChecked(check.checked);
        }
}

QAction* TfrmMain::AddMenuItem(QMenu& menu, const form::TMenuItem& item)
{
    auto* action = menu.addAction(QtText(item.caption));
    action->setObjectName(QtText(item.name));
    action->setShortcut(QKeySequence(QtText(form::ShortcutText(item.shortcut)), QKeySequence::PortableText));
    action->setStatusTip(QtText(item.hint));
    if (!item.picture.empty())
        action->setIcon(QIcon(QStringLiteral(":/vantrell/") + QtText(item.picture) + QStringLiteral(".xpm")));

    THandler handler = nullptr;
    switch (item.command) {
    case form::TCommand::ChooseFiles:
        handler = &TfrmMain::BitBtn1Click;
        break;
    case form::TCommand::ChooseFolders:
        handler = &TfrmMain::mnuFileAddDir1Click;
        break;
    case form::TCommand::Exit:
        handler = &TfrmMain::mnuFileExit1Click;
        break;
    case form::TCommand::Encrypt:
        handler = &TfrmMain::mnuOperateE1Click;
        break;
    case form::TCommand::Decrypt:
        handler = &TfrmMain::mnuOperateU1Click;
        break;
    case form::TCommand::CheckPages:
        handler = &TfrmMain::mnuOperateK1Click;
        break;
    case form::TCommand::HelpFile:
        handler = &TfrmMain::mnuHelpFile1Click;
        break;
    case form::TCommand::About:
        handler = &TfrmMain::mnuHelpAbout1Click;
        break;
    case form::TCommand::ModernLayout:
        action->setCheckable(true);
        action->setChecked(form_.ModernLayout());
        connect(action, &QAction::toggled, this, [this](bool on) {
            form_.SetModernLayout(on);
            SyncLayoutChecks();
        });
        break;
    case form::TCommand::LockedLayout:
        action->setCheckable(true);
        action->setChecked(form_.LockedLayout());
        connect(action, &QAction::toggled, this, [this](bool on) {
            form_.SetLockedLayout(on);
            SyncLayoutChecks();
        });
        break;
    case form::TCommand::FallbackCharset:
        action->setCheckable(true);
        action->setChecked(item.charset == form_.FallbackCharset());
        connect(action, &QAction::toggled, this, [this, set = item.charset](bool on) {
            if (on)
                form_.SetFallbackCharset(set);
        });
        break;
    case form::TCommand::None:
        break;
    }
    if (handler != nullptr)
        connect(action, &QAction::triggered, this, [this, handler] { Dispatch(handler); });
    return action;
}

void TfrmMain::AddMenuItems(QMenu& menu, std::span<const form::TMenuItem> items, QList<QMenu*>& tracked)
{
    tracked.push_back(&menu);
    QActionGroup* choices = nullptr;
    for (const form::TMenuItem& item : items) {
        switch (item.kind) {
        case form::TItemKind::Separator:
            menu.addSeparator()->setObjectName(QtText(item.name));
            break;
        case form::TItemKind::Submenu: {
            QMenu* inner = menu.addMenu(QtText(item.caption));
            inner->setObjectName(QtText(item.name));
            inner->menuAction()->setObjectName(QtText(item.name));
            inner->menuAction()->setStatusTip(QtText(item.hint));
            AddMenuItems(*inner, item.items, tracked);
            break;
        }
        case form::TItemKind::Choice:
            if (choices == nullptr)
                choices = new QActionGroup(&menu);
            choices->addAction(AddMenuItem(menu, item));
            break;
        case form::TItemKind::Command:
        case form::TItemKind::Check:
            AddMenuItem(menu, item);
            break;
        }
    }
}

void TfrmMain::BuildMenu()
{
    QMenuBar& bar = *menuBar();
    bar.setObjectName(QStringLiteral("MainMenu1"));
    bar.setNativeMenuBar(false);

    QList<QMenu*> tracked;
    for (const form::TMenu& entry : form::MainMenu())
        AddMenuItems(*AddMenu(bar, entry.name, QtText(entry.caption)), entry.items, tracked);

    for (QMenu* menu : tracked)
        hints_->TrackMenu(*menu);
    connect(&bar, &QMenuBar::hovered, hints_, [this](QAction* title) { hints_->SetHintOfAction(title); });

    XPMenu1_ = new TXPMenu(this);
    XPMenu1_->setObjectName(QStringLiteral("XPMenu1"));
    XPMenu1_->Attach(bar);
}

} // namespace vantrell
