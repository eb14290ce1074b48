// SPDX-License-Identifier: MIT
#pragma once

#include <QProxyStyle>

class QMenuBar;

namespace vantrell {

// The flat menu look: Fusion's flat menus with a 24-pixel picture column and rows tall enough for it. Applied to
// the menu bar and every menu in it, including menus added later.
class TXPMenu : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int IconWidth = 24;

    explicit TXPMenu(QObject* owner);

    // Styles the bar, its menus and their submenus, those added later included.
    void Attach(QMenuBar& bar);

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StyleMenu(QWidget& menu);
};

} // namespace vantrell
