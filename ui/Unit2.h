// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace vantrell {

class TLinkLabel;
class TPlatform;

// The About box: created hidden at start-up, shown without a modal loop, hidden (never destroyed) when closed.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(TPlatform& platform, QWidget* parent = nullptr);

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

    TPlatform& platform_;
    TLinkLabel* Label1_ = nullptr;
    QPushButton* OKButton_ = nullptr;
    bool placed_ = false;
};

} // namespace vantrell
