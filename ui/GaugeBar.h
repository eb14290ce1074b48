// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include "Gauge.h"

namespace vantrell {

// The progress gauge: a bordered bar filled black on white from the left, the whole percentage in its middle.
// A batch run never returns to the event loop between files, so a change of the shown percentage repaints at once.
class TGaugeBar : public QWidget {
    Q_OBJECT
public:
    explicit TGaugeBar(QWidget* parent = nullptr);

    // Shows `state` (the form's) instead of a state of its own.
    void Bind(TGaugeState& state);
    const TGaugeState& State() const { return *state_; }
    void SetMinValue(int value);
    void SetMaxValue(int value);
    void SetProgress(int value);
    // Draws the state as it is now: at once when the shown percentage changed.
    void Refresh();

    QSize sizeHint() const override { return {513, 17}; }

signals:
    void ProgressChanged(int progress);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TGaugeState own_;
    TGaugeState* state_ = &own_;
    int shownPercent_ = 0;
    int shownProgress_ = 0;
};

} // namespace vantrell
