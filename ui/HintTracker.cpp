// SPDX-License-Identifier: MIT
#include "HintTracker.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

namespace vantrell {

THintTracker::THintTracker(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

THintTracker::~THintTracker()
{
    qApp->removeEventFilter(this);
}

QString THintTracker::HintOf(const QWidget* widget)
{
    for (; widget != nullptr; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (!widget->statusTip().isEmpty())
            return widget->statusTip();
    }
    return {};
}

namespace {

// While a menu is open only its highlighted item drives the hint: the window under it sees the pointer leave as the
// menu takes the pointer over.
bool MenuIsOpen(const QWidget* widget)
{
    return qobject_cast<const QMenu*>(widget) != nullptr || QApplication::activePopupWidget() != nullptr;
}

} // namespace

void THintTracker::TrackMenu(QMenu& menu)
{
    connect(&menu, &QMenu::hovered, this, &THintTracker::SetHintOfAction);
    connect(&menu, &QMenu::aboutToHide, this, [this] { SetHint({}); });
    menu.installEventFilter(this);
}

void THintTracker::SetHintOfAction(const QAction* action)
{
    SetHint(action != nullptr && !action->isSeparator() ? action->statusTip() : QString());
}

void THintTracker::SetHint(const QString& hint)
{
    if (hint == hint_)
        return;
    hint_ = hint;
    emit HintChanged();
}

bool THintTracker::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr)
        return false;
    switch (event->type()) {
    case QEvent::ToolTip:
        // Hints show in the status bar only, never as pop-ups.
        return true;
    case QEvent::MouseMove:
        // A menu signals a newly highlighted item but not the pointer moving onto a separator or off the items.
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            if (menu->rect().contains(at)) {
                const QAction* action = menu->actionAt(at);
                if (action == nullptr || action->isSeparator())
                    SetHint({});
            } else if (qobject_cast<QMenu*>(QApplication::widgetAt(mouse->globalPosition().toPoint())) == nullptr) {
                // The open menu grabs the pointer, so it hears the pointer over the menu bar (its own title too)
                // or the window below. Over another open menu (its parent or its submenu) that menu decides.
                SetHint({});
            }
        }
        break;
    case QEvent::Enter:
        if (!MenuIsOpen(widget))
            SetHint(HintOf(widget));
        break;
    case QEvent::Leave:
        // Leave reaches the innermost widget first; the Enter of whatever lies under the pointer now comes after.
        if (!MenuIsOpen(widget))
            SetHint(widget->isWindow() ? QString() : HintOf(widget->parentWidget()));
        break;
    default:
        break;
    }
    return false;
}

} // namespace vantrell
