// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include "Dialogs.h"

class QLabel;
class QPushButton;

namespace vantrell {

class TLinkLabel;

// The About box: created hidden at start-up, shown without a modal loop, hidden (never destroyed) when closed.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(form::TDialogs& dialogs, QWidget* parent = nullptr);

public slots:
    void OKButtonClick();
    void Label1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildFrame();
    void BuildControls();
    QLabel* AddLabel(const char* name, int left, int top, const QString& text);
    QLabel* PlaceLabel(QLabel* label, const char* name, int left, int top);
    // A label whose text would pass the box's right edge is set smaller until it does not, on the line of `beside`.
    void FitToRight(QLabel* label, const QLabel* beside);

    form::TDialogs& dialogs_;
    TLinkLabel* Label1_ = nullptr;
    QPushButton* OKButton_ = nullptr;
    bool placed_ = false;
};

} // namespace vantrell
