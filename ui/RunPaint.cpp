// SPDX-License-Identifier: MIT
#include "RunPaint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

namespace vantrell {

namespace {

// Eats what a user does; everything else (paints, exposes, the window system's own events) goes on.
class TInputSwallower final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Drop:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void PaintDuringRun()
{
    static QElapsedTimer sinceLook;
    if (sinceLook.isValid() && sinceLook.elapsed() < 40)
        return;
    sinceLook.start();
    TInputSwallower swallower;
    QCoreApplication::instance()->installEventFilter(&swallower);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&swallower);
}

} // namespace vantrell
