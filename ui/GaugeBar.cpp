// SPDX-License-Identifier: MIT
#include "GaugeBar.h"

#include <QAccessible>
#include <QPainter>

#include "Accessible.h"
#include "Texts.h"

namespace vantrell {

TGaugeBar::TGaugeBar(QWidget* parent) : QWidget(parent)
{
    InstallAccessibleFactory();
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(texts::GaugeName);
}

void TGaugeBar::SetMinValue(int value)
{
    Apply([&] { state_.SetMinValue(value); });
}

void TGaugeBar::SetMaxValue(int value)
{
    Apply([&] { state_.SetMaxValue(value); });
}

void TGaugeBar::SetProgress(int value)
{
    Apply([&] { state_.SetProgress(value); });
}

template <typename Change> void TGaugeBar::Apply(Change change)
{
    const int oldPercent = state_.PercentDone();
    const int oldProgress = state_.Progress();
    change();
    if (state_.PercentDone() != oldPercent)
        repaint();
    if (state_.Progress() != oldProgress) {
        QAccessibleValueChangeEvent event(this, state_.Progress());
        QAccessible::updateAccessibility(&event);
        emit ProgressChanged(state_.Progress());
    }
}

void TGaugeBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(inner, Qt::white);

    const int percent = state_.PercentDone();
    const int filled = inner.width() * percent / 100;
    const QRect done(inner.left(), inner.top(), filled, inner.height());
    painter.fillRect(done, Qt::black);

    // The figure is drawn inverted where the bar has passed it, so it stays readable over the fill.
    const QString text = QStringLiteral("%1%").arg(percent);
    painter.setPen(Qt::black);
    painter.setClipRect(inner.adjusted(filled, 0, 0, 0));
    painter.drawText(inner, Qt::AlignCenter, text);
    painter.setPen(Qt::white);
    painter.setClipRect(done);
    painter.drawText(inner, Qt::AlignCenter, text);
}

} // namespace vantrell
