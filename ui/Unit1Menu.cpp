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

} // namespace

void TfrmMain::SyncChecks()
{
    for (const auto& [action, item] : checks_) {
        const QSignalBlocker blocker(action);
        action->setChecked(form_.Checked(*item));
    }
}

// Every item does what the form does for it: one binding for the whole table.
QAction* TfrmMain::AddMenuItem(QMenu& menu, const form::TMenuItem& item)
{
    auto* action = menu.addAction(QtText(item.caption));
    action->setObjectName(QtText(item.name));
    action->setShortcut(QKeySequence(QtText(form::ShortcutText(item.shortcut)), QKeySequence::PortableText));
    action->setStatusTip(QtText(item.hint));
    if (!item.picture.empty())
        action->setIcon(QIcon(QStringLiteral(":/vantrell/") + QtText(item.picture) + QStringLiteral(".xpm")));
    if (item.kind == form::TItemKind::Check || item.kind == form::TItemKind::Choice) {
        action->setCheckable(true);
        action->setChecked(form_.Checked(item));
        checks_.push_back({action, &item});
    }
    connect(action, &QAction::triggered, this, [this, &item] {
        Dispatch([this, &item] { form_.Execute(item); });
        SyncChecks();
    });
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
