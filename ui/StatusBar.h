// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace vantrell {

// The window's status bar: panel 0 is 100 pixels wide and centred, panel 1 fills the rest of the bar. No size grip:
// the window cannot be resized.
class TStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    QLabel& Panel(int index) const;
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);

private:
    QLabel* panels_[2] = {};
};

} // namespace vantrell
