// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

namespace vantrell {

// A label that opens something when clicked, drawn as plain text in the window's font and colour. It takes no
// focus; a screen reader sees it as a link it can press.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(const QString& text, QWidget* parent = nullptr);

    void Press() { emit Clicked(); }

signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace vantrell
