// SPDX-License-Identifier: MIT
#include "Unit1.h"
#include "Fonts.h"

#include <QBitmap>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include "FileListBox.h"
#include "GaugeBar.h"
#include "StatusBar.h"
#include "RawText.h"
#include "Texts.h"

// Positions and sizes are pixels at 96 dpi, relative to the parent's client area.

namespace vantrell {

namespace {

// Hands the extra arguments to the constructor first and the parent last, so it suits widget types
// whose constructor ends with the parent, as in QLabel(text, parent). The parent owns the result,
// and geometry is relative to that parent.
template <typename TWidget, typename... TArgs>
TWidget* Place(QWidget& parent, const char* name, QRect geometry, TArgs&&... args)
{
    auto* widget = new TWidget(std::forward<TArgs>(args)..., &parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

QLabel* PlaceProgramIcon(QWidget& parent, const char* name, QPoint at)
{
    auto* image = Place<QLabel>(parent, name, QRect(at, QSize(32, 32)));
    image->setPixmap(QPixmap(QStringLiteral(":/vantrell/program.xpm")));
    image->setScaledContents(true);
    image->setAccessibleName(QtText(texts::ProgramIconName));
    return image;
}

// A reader announces a list by its name; the group's caption is what the eye reads above it.
void NameAfterGroup(QWidget& list, const QGroupBox& group)
{
    // One trailing full-width colon is dropped from the name; a title ending in an ASCII colon is
    // left as it is.
    QString name = group.title();
    if (name.endsWith(QChar(u'：')))
        name.chop(1);
    list.setAccessibleName(name);
}

// The glyph's transparent colour is whatever its bottom-left pixel holds.
QIcon FolderGlyph()
{
    const QImage image(QStringLiteral(":/vantrell/bitbtn-folder.xpm"));
    // A picture that cannot be loaded has height 0, and the corner lookup below would then ask for
    // row -1. The empty icon leaves the button with its caption alone.
    if (image.isNull())
        return {};
    QPixmap glyph = QPixmap::fromImage(image);
    // Rows count from the top, so in a picture 14 pixels high this reads row 13.
    const QRgb key = image.pixel(0, image.height() - 1);
    // Each pixel of exactly the key colour turns transparent, wherever it lies, so the drawing
    // itself must not use the colour of that corner.
    glyph.setMask(QBitmap::fromImage(image.createMaskFromColor(key, Qt::MaskInColor)));
    return QIcon(glyph);
}

QPushButton* PlaceButton(QWidget& parent, const char* name, QRect geometry, const QString& caption,
                         const QString& hint)
{
    auto* button = Place<QPushButton>(parent, name, geometry, caption);
    button->setStatusTip(hint);
    button->setAutoDefault(false);
    return button;
}

} // namespace

void TfrmMain::BuildFrame()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QtText(texts::WindowCaption));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(WindowFont());
    setWindowIcon(QIcon(QStringLiteral(":/vantrell/program.xpm")));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);

    BuildHeader(*client);
    BuildInputGroup(*client);
    BuildOutputGroup(*client);
    BuildFooter(*client);
}

void TfrmMain::BuildHeader(QWidget& client)
{
    auto* panel = Place<QFrame>(client, "Panel1", QRect(0, 0, ClientWidth, 49));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);

    auto* caption = Place<QLabel>(*panel, "Panel1Caption", panel->rect(), QtText(texts::HeaderCaption));
    caption->setAlignment(Qt::AlignCenter);
    QFont bold = WindowFont();
    bold.setBold(true);
    caption->setFont(bold);

    PlaceProgramIcon(*panel, "Image1", QPoint(8, 8));
    PlaceProgramIcon(*panel, "Image3", QPoint(488, 8));
}

void TfrmMain::BuildInputGroup(QWidget& client)
{
    BitBtn1_ = PlaceButton(client, "BitBtn1", QRect(8, 56, 249, 22), QtText(texts::BitBtn1Caption),
                           QtText(texts::ChooseFilesHint));
    BitBtn1_->setIcon(FolderGlyph());
    BitBtn1_->setIconSize(QSize(14, 14));
    connect(BitBtn1_, &QPushButton::clicked, this, [this] { Execute(form::TCommand::ChooseFiles); });

    GroupBox1_ = Place<QGroupBox>(client, "GroupBox1", QRect(8, 85, 249, 244), QtText(texts::GroupBox1Caption));
    FileListBox1_ = Place<TFileListBox>(*GroupBox1_, "FileListBox1", QRect(9, 16, 232, 193));
    FileListBox1_->AcceptFileDrops();
    connect(FileListBox1_, &TFileListBox::FilesDropped, this, [this](const QList<std::string>& paths) {
        dropped_ = paths;
        FileListBox1DragDrop();
    });
    connect(FileListBox1_, &TFileListBox::DeletePressed, this,
            [this] { Dispatch([this] { form_.DeleteSelectedInputs(); }); });
    NameAfterGroup(*FileListBox1_, *GroupBox1_);
    Button1_ = PlaceButton(*GroupBox1_, "Button1", QRect(8, 216, 90, 22), QtText(texts::EncryptCaption),
                           QtText(texts::EncryptHint));
    Button2_ = PlaceButton(*GroupBox1_, "Button2", QRect(104, 216, 90, 22), QtText(texts::DecryptCaption),
                           QtText(texts::DecryptHint));
    connect(Button1_, &QPushButton::clicked, this, [this] { Execute(form::TCommand::Encrypt); });
    connect(Button2_, &QPushButton::clicked, this, [this] { Execute(form::TCommand::Decrypt); });
}

void TfrmMain::BuildOutputGroup(QWidget& client)
{
    GroupBox2_ = Place<QGroupBox>(client, "GroupBox2", QRect(272, 56, 249, 273), QtText(texts::GroupBox2Caption));
    FileListBox2_ = Place<TFileListBox>(*GroupBox2_, "FileListBox2", QRect(8, 16, 233, 222));
    NameAfterGroup(*FileListBox2_, *GroupBox2_);
    Button3_ = PlaceButton(*GroupBox2_, "Button3", QRect(8, 244, 90, 22), QtText(texts::ViewCaption),
                           QtText(texts::ViewHint));
    Button4_ = PlaceButton(*GroupBox2_, "Button4", QRect(104, 244, 90, 22), QtText(texts::EditCaption),
                           QtText(texts::EditHint));
    connect(Button3_, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4_, &QPushButton::clicked, this, [this] { Button4Click(); });
}

void TfrmMain::BuildFooter(QWidget& client)
{
    Gauge1_ = Place<TGaugeBar>(client, "Gauge1", QRect(8, 336, 513, 17));
    // Sits flush with the bottom edge: 359 + 21 = 380, the client height. A change to ClientHeight
    // has to move it as well.
    SB1_ = Place<TStatusBar>(client, "SB1", QRect(0, 359, ClientWidth, 21));
}

void TfrmMain::SetTabOrder()
{
    // Each widget is linked to the one before it, so seven entries make six links. A new control
    // must be put in its place here.
    QWidget* order[] = {BitBtn1_, FileListBox1_, Button1_, Button2_, FileListBox2_, Button3_, Button4_};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The client area is fixed; Qt counts the menu bar inside the window's height.
void TfrmMain::FixClientSize()
{
    // With a menu bar 22 pixels high, for instance, the window becomes 380 + 22 = 402 high and the
    // client area keeps its full 380.
    setFixedSize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    // Subtracting the window's own centre gives its top-left corner: on an area 1920 wide starting
    // at 0, 959 - 264 = 695.
    if (const QScreen* where = screen())
        move(where->availableGeometry().center() - rect().center());
}

} // namespace vantrell
