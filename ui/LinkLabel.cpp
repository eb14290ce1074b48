// SPDX-License-Identifier: MIT
#include "LinkLabel.h"

#include <QMouseEvent>

#include "Accessible.h"

namespace vantrell {

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    InstallAccessibleFactory();
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
}

// A click is a press and a release of the left button, both on the label.
void TLinkLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool clicked = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (clicked)
        emit Clicked();
}

} // namespace vantrell
