// SPDX-License-Identifier: MIT
#include "GaugeBar.h"

#include <QAccessible>
#include <QPainter>

#include "Accessible.h"
#include "RawText.h"
#include "Texts.h"

namespace vantrell {

TGaugeBar::TGaugeBar(QWidget* parent) : QWidget(parent)
{
    InstallAccessibleFactory();
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QtText(texts::GaugeName));
}

void TGaugeBar::Bind(TGaugeState& state)
{
    state_ = &state;
    Refresh();
}

void TGaugeBar::SetMinValue(int value)
{
    state_->SetMinValue(value);
    Refresh();
}

void TGaugeBar::SetMaxValue(int value)
{
    state_->SetMaxValue(value);
    Refresh();
}

void TGaugeBar::SetProgress(int value)
{
    state_->SetProgress(value);
    Refresh();
}

void TGaugeBar::Refresh()
{
    if (state_->PercentDone() != shownPercent_) {
        shownPercent_ = state_->PercentDone();
        repaint();
    }
    if (state_->Progress() != shownProgress_) {
        shownProgress_ = state_->Progress();
        QAccessibleValueChangeEvent event(this, shownProgress_);
        QAccessible::updateAccessibility(&event);
        emit ProgressChanged(shownProgress_);
    }
}

void TGaugeBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(inner, Qt::white);

    const int filled = state_->FilledWidth(inner.width());
    const QRect done(inner.left(), inner.top(), filled, inner.height());
    painter.fillRect(done, Qt::black);

    // The figure is drawn inverted where the bar has passed it, so it stays readable over the fill.
    const QString text = QtText(state_->PercentText());
    painter.setPen(Qt::black);
    painter.setClipRect(inner.adjusted(filled, 0, 0, 0));
    painter.drawText(inner, Qt::AlignCenter, text);
    painter.setPen(Qt::white);
    painter.setClipRect(done);
    painter.drawText(inner, Qt::AlignCenter, text);
}

} // namespace vantrell
