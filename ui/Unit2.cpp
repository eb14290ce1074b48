// SPDX-License-Identifier: MIT
#include "Unit2.h"
#include "Fonts.h"

#include "LinkLabel.h"
#include "RawText.h"
#include "Texts.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace vantrell {

TAboutBox::TAboutBox(form::TDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs)
{
    BuildFrame();
    BuildControls();
}

void TAboutBox::BuildFrame()
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QtText(texts::AboutCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(279, 97);
    setFont(WindowFont());
    setModal(false);
    // A box left open must not keep the program running once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
}

QLabel* TAboutBox::AddLabel(const char* name, int left, int top, const QString& text)
{
    return PlaceLabel(new QLabel(text, this), name, left, top);
}

// Takes a ready-made label so that the link label gets the same treatment as plain ones. Text and
// format must be set before adjustSize, which measures them; plain text keeps characters such as <
// from being read as markup.
QLabel* TAboutBox::PlaceLabel(QLabel* label, const char* name, int left, int top)
{
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize();
    return label;
}

void TAboutBox::FitToRight(QLabel* label, const QLabel* beside)
{
    // Smaller by a pixel at a time until the text ends where the OK button's margin does; never below legible.
    constexpr int Margin = 4;
    constexpr int SmallestPixels = 9;
    const int room = width() - Margin - label->x();
    QFont font = label->font();
    int pixels = QFontInfo(font).pixelSize();
    while (label->sizeHint().width() > room && pixels > SmallestPixels) {
        font.setPixelSize(--pixels);
        label->setFont(font);
    }
    // On the line of the label beside it.
    label->setFixedHeight(beside->height());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->resize(label->sizeHint().width(), label->height());
}

void TAboutBox::BuildControls()
{
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(QPixmap(QStringLiteral(":/vantrell/program.xpm")));
    icon->setScaledContents(true);
    icon->setGeometry(16, 8, 32, 32);
    icon->setAccessibleName(QtText(texts::ProgramIconName));

    AddLabel("ProductName", 64, 8, QtText(texts::AboutProductName));
    AddLabel("Version", 64, 28, QtText(texts::AboutVersion));
    QLabel* copyright = AddLabel("Copyright", 64, 56, QtText(texts::AboutCopyright));
    QLabel* thanks = AddLabel("Label2", 176, 56, QtText(texts::AboutThanks));
    thanks->setAccessibleName(QtText(texts::AboutThanksSpoken));
    FitToRight(thanks, copyright);
    Label1_ = new TLinkLabel(QtText(texts::AboutMailLine), this);
    PlaceLabel(Label1_, "Label1", 64, 72);
    connect(Label1_, &TLinkLabel::Clicked, this, &TAboutBox::Label1Click);

    OKButton_ = new QPushButton(QtText(texts::AboutOkCaption), this);
    OKButton_->setObjectName(QStringLiteral("OKButton"));
    OKButton_->setGeometry(207, 8, 60, 22);
    OKButton_->setDefault(true);
    connect(OKButton_, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
    OKButton_->setFocus();
}

void TAboutBox::OKButtonClick()
{
    // Without the delete-on-close attribute this only hides the box, so the main window's pointer
    // to it stays valid.
    close();
}

void TAboutBox::Label1Click()
{
    dialogs_.OpenDocument(std::string(texts::AboutMailUrl));
}

void TAboutBox::showEvent(QShowEvent* event)
{
    // Centres on the first show only, so a box the user has moved stays put. On a screen 1920 wide
    // starting at 0, a frame 279 wide gets its left edge at 959 - 139 = 820.
    if (!placed_) {
        placed_ = true;
        QRect frame = frameGeometry();
        frame.moveCenter(screen()->geometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}

void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    // There is no cancel button, so Esc must not close the box as a dialog normally would.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the key also stops it from travelling on to the parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vantrell
