// SPDX-License-Identifier: MIT
#include "XPMenu.h"
#include "Fonts.h"

#include <QAction>
#include <QActionEvent>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

namespace vantrell {

TXPMenu::TXPMenu(QObject* owner) : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    // Setting a style on a widget does not transfer ownership, so the owner given here is what
    // deletes this object.
    setParent(owner);
}

void TXPMenu::Attach(QMenuBar& bar)
{
    bar.setStyle(this);
    bar.setFont(MenuFont());
    bar.installEventFilter(this);
    for (QAction* action : bar.actions()) {
        if (action->menu() != nullptr)
            StyleMenu(*action->menu());
    }
}

void TXPMenu::StyleMenu(QWidget& menu)
{
    // A menu that already has this style was visited before; stopping here avoids walking its
    // submenus again.
    if (menu.style() == this)
        return;
    menu.setStyle(this);
    menu.setFont(MenuFont());
    // Submenus, present and later, look like their parent.
    menu.installEventFilter(this);
    for (QAction* action : menu.actions()) {
        if (action->menu() != nullptr)
            StyleMenu(*action->menu());
    }
}

bool TXPMenu::eventFilter(QObject* watched, QEvent* event)
{
    // Only looks at the event and still passes it on, so the menu handles the new action as usual.
    if (event->type() == QEvent::ActionAdded) {
        auto* action = static_cast<QActionEvent*>(event)->action();
        if (action->menu() != nullptr)
            StyleMenu(*action->menu());
    }
    return QProxyStyle::eventFilter(watched, event);
}

int TXPMenu::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // The cast gives null for a missing widget and for the menu bar, and both keep Fusion's own
    // icon size.
    if (metric == PM_SmallIconSize && qobject_cast<const QMenu*>(widget) != nullptr)
        return IconWidth;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize TXPMenu::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                const QWidget* widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Rows are at least 24 + 4 = 28 pixels high: one of 22 grows to 28, one of 30 stays.
    // Separators keep their own height.
    if (type == CT_MenuItem && item != nullptr && item->menuItemType != QStyleOptionMenuItem::Separator)
        result.setHeight(std::max(result.height(), IconWidth + 4));
    return result;
}

} // namespace vantrell
