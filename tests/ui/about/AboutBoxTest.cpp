// SPDX-License-Identifier: MIT
#include "ScriptedDialogs.h"
#include "Unit2.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace vantrell;

namespace {

// One value for each way a user can close the box; closingHidesWithoutDestroying() turns it into
// the matching input event.
enum class CloseWay { OkClicked, ReturnKey, EnterKey, AltO, WindowClose };

// Looks through all top-level widgets of the application and not just at box_, so a second box
// opened by mistake would be counted too. A closed box that still exists is hidden and doesn't
// count.
int VisibleAboutBoxes()
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TAboutBox*>(w) && w->isVisible())
            ++count;
    return count;
}

} // namespace

Q_DECLARE_METATYPE(CloseWay)

class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsSitWhereDesigned_data();
    void controlsSitWhereDesigned();
    void textsFitInsideTheBoxWithoutOverlapping();
    void thanksNameWhatTheWindowIsBuiltOn();
    void titleBarOffersOnlyClose();
    void onlyOkButtonTakesFocus();
    void showingTwiceGivesOneBox();
    void closingHidesWithoutDestroying_data();
    void closingHidesWithoutDestroying();
    void escapeLeavesBoxOpen();
    void firstShowingIsCentredThenPlaceIsKept_data();
    void firstShowingIsCentredThenPlaceIsKept();
    void contactLabelOpensNewMail_data();
    void contactLabelOpensNewMail();
    void openBoxDoesNotKeepProgramRunning();

private:
    void ShowActive();
    // Gives null when no child has both this name and this type, so a control of another class is
    // not found either.
    template <class T> T* Child(const char* name) const { return box_->findChild<T*>(QString::fromLatin1(name)); }

    std::unique_ptr<test::TScriptedDialogs> platform_;
    std::unique_ptr<QWidget> owner_;
    std::unique_ptr<TAboutBox> box_;
};

void AboutBoxTest::init()
{
    platform_ = std::make_unique<test::TScriptedDialogs>();
    box_ = std::make_unique<TAboutBox>(*platform_);
}

void AboutBoxTest::cleanup()
{
    // The box goes first because it may be a child of owner_. Destroying the owner first would
    // delete the box through Qt's parent link, and box_ would then delete it a second time.
    box_.reset();
    owner_.reset();
    // The box hands the desktop nothing but its mail link.
    QCOMPARE(platform_->Interactions(), static_cast<int>(platform_->documents.size()));
    platform_.reset();
}

void AboutBoxTest::ShowActive()
{
    box_->show();
    // Showing a box that is already visible doesn't by itself bring it to the front, so activation
    // is asked for separately.
    box_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(box_.get()));
}

void AboutBoxTest::controlsSitWhereDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QString>("text");

    QTest::newRow("ProductName") << "ProductName" << QPoint(64, 8) << QStringLiteral("Vantrell Ver. 1.10");
    QTest::newRow("Version") << "Version" << QPoint(64, 28) << QStringLiteral("网页代码加密解密工具");
    QTest::newRow("Copyright") << "Copyright" << QPoint(64, 56) << QStringLiteral("© 2026 Vantrell");
    QTest::newRow("Label2") << "Label2" << QPoint(176, 56) << QStringLiteral("Qt 6、GLib、OpenSSL");
    QTest::newRow("Label1") << "Label1" << QPoint(64, 72) << QStringLiteral("电子邮件： vantrell@example.org");
    QTest::newRow("OKButton") << "OKButton" << QPoint(207, 8) << QStringLiteral("确定(&O)");
}

void AboutBoxTest::controlsSitWhereDesigned()
{
    QFETCH(QString, name);
    QFETCH(QPoint, topLeft);
    QFETCH(QString, text);

    QCOMPARE(box_->windowTitle(), QStringLiteral("关于"));
    QCOMPARE(box_->size(), QSize(279, 97));

    auto* widget = box_->findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->pos(), topLeft);
    // The text is read through the control's actual class; a control that is neither a label nor a
    // push button fails the row.
    if (auto* label = qobject_cast<QLabel*>(widget))
        QCOMPARE(label->text(), text);
    else if (auto* button = qobject_cast<QPushButton*>(widget))
        QCOMPARE(button->text(), text);
    else
        QFAIL("unexpected kind of control");
}

void AboutBoxTest::textsFitInsideTheBoxWithoutOverlapping()
{
    auto* icon = Child<QLabel>("ProgramIcon");
    QVERIFY(icon);
    QCOMPARE(icon->geometry(), QRect(16, 8, 32, 32));
    // A picture that failed to load would leave the label at its right place and size but empty,
    // which the geometry check can't notice.
    QVERIFY(!icon->pixmap().isNull());
    QCOMPARE(Child<QPushButton>("OKButton")->geometry(), QRect(207, 8, 60, 22));

    const QStringList names{"ProgramIcon", "ProductName", "Version", "Copyright", "Label2", "Label1", "OKButton"};
    const QRect client(0, 0, 279, 97);
    for (int i = 0; i < names.size(); ++i) {
        auto* a = box_->findChild<QWidget*>(names[i]);
        QVERIFY2(client.contains(a->geometry()), qPrintable(names[i] + " leaves the box"));
        if (auto* label = qobject_cast<QLabel*>(a))
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(names[i] + " is cut off"));
        // Starting at i + 1 compares each pair once and no control with itself: seven names give
        // 21 pairs.
        for (int j = i + 1; j < names.size(); ++j) {
            auto* b = box_->findChild<QWidget*>(names[j]);
            QVERIFY2(!a->geometry().intersects(b->geometry()), qPrintable(names[i] + " overlaps " + names[j]));
        }
    }
}

void AboutBoxTest::thanksNameWhatTheWindowIsBuiltOn()
{
    ShowActive();
    auto* thanks = Child<QLabel>("Label2");
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(thanks);
    QVERIFY(spoken);
    QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("致谢：Qt 6、GLib、OpenSSL"));
    // Whole on its line, inside the box with the OK button's margin, never smaller than legible.
    QVERIFY2(thanks->geometry().right() < box_->width() - 4, qPrintable(QString::number(thanks->geometry().right())));
    QVERIFY(thanks->width() >= thanks->sizeHint().width());
    QVERIFY(QFontInfo(thanks->font()).pixelSize() >= 9);
    QVERIFY(QFontInfo(thanks->font()).pixelSize() <= QFontInfo(box_->font()).pixelSize());
    QCOMPARE(thanks->wordWrap(), false);
    // It stands on the copyright's line.
    QCOMPARE(thanks->geometry().center().y(), Child<QLabel>("Copyright")->geometry().center().y());
}

void AboutBoxTest::titleBarOffersOnlyClose()
{
    const Qt::WindowFlags flags = box_->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    // Equal minimum and maximum sizes mean that the box can't be resized.
    QCOMPARE(box_->minimumSize(), box_->maximumSize());
}

void AboutBoxTest::onlyOkButtonTakesFocus()
{
    auto* ok = Child<QPushButton>("OKButton");
    QVERIFY(ok->isDefault());
    // With every other child refusing focus, Tab has nowhere to go, and the key press below has to
    // leave focus on the button.
    for (QWidget* child : box_->findChildren<QWidget*>())
        if (child != ok)
            QVERIFY2(child->focusPolicy() == Qt::NoFocus, qPrintable(child->objectName()));

    ShowActive();
    QCOMPARE(QApplication::focusWidget(), ok);
    QTest::keyClick(box_.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ok);
}

void AboutBoxTest::showingTwiceGivesOneBox()
{
    ShowActive();
    // The second call meets a box that is already visible and active; it must neither add another
    // nor lose activation.
    ShowActive();
    QCOMPARE(VisibleAboutBoxes(), 1);
    QVERIFY(box_->isActiveWindow());
}

void AboutBoxTest::closingHidesWithoutDestroying_data()
{
    QTest::addColumn<CloseWay>("way");
    QTest::newRow("OK clicked") << CloseWay::OkClicked;
    QTest::newRow("Return") << CloseWay::ReturnKey;
    QTest::newRow("keypad Enter") << CloseWay::EnterKey;
    QTest::newRow("Alt+O") << CloseWay::AltO;
    QTest::newRow("close button or Alt+F4") << CloseWay::WindowClose;
}

void AboutBoxTest::closingHidesWithoutDestroying()
{
    QFETCH(CloseWay, way);
    // A QPointer turns null when its object is deleted, so it can tell a destroyed box from a
    // hidden one, while box_ would keep the stale address.
    QPointer<TAboutBox> watched(box_.get());
    ShowActive();

    switch (way) {
    case CloseWay::OkClicked:
        QTest::mouseClick(Child<QPushButton>("OKButton"), Qt::LeftButton);
        break;
    case CloseWay::ReturnKey:
        QTest::keyClick(box_.get(), Qt::Key_Return);
        break;
    case CloseWay::EnterKey:
        // Enter on the keypad is a different key code from Return, so it has a row of its own.
        QTest::keyClick(box_.get(), Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case CloseWay::AltO:
        QTest::keyClick(box_.get(), Qt::Key_O, Qt::AltModifier);
        break;
    case CloseWay::WindowClose:
        // What the window manager does for the close button and Alt+F4.
        box_->windowHandle()->close();
        break;
    }

    QTRY_VERIFY(!box_->isVisible());
    // An object given to deleteLater() lives on until its event is handled. Handling such events
    // now makes a box that deletes itself on closing fail the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(watched);
    QCOMPARE(VisibleAboutBoxes(), 0);

    // A box that has been closed must also be fit to be shown again.
    ShowActive();
    QCOMPARE(VisibleAboutBoxes(), 1);
}

void AboutBoxTest::escapeLeavesBoxOpen()
{
    ShowActive();
    QTest::keyClick(box_.get(), Qt::Key_Escape);
    // Escape goes to the box and also straight to its button, since a key press normally reaches
    // the focused control first. A QDialog would close on this key by default.
    QTest::keyClick(Child<QPushButton>("OKButton"), Qt::Key_Escape);
    // That something does not happen can't be polled for, so a late close gets 50 ms to show
    // itself.
    QTest::qWait(50);
    QVERIFY(box_->isVisible());
}

void AboutBoxTest::firstShowingIsCentredThenPlaceIsKept_data()
{
    QTest::addColumn<bool>("owned");
    QTest::newRow("no owner") << false;
    // A dialog would centre itself over its owner; the box goes to the middle of the screen all the same.
    QTest::newRow("owned by a window in a corner") << true;
}

void AboutBoxTest::firstShowingIsCentredThenPlaceIsKept()
{
    QFETCH(bool, owned);
    if (owned) {
        owner_ = std::make_unique<QWidget>();
        owner_->setGeometry(10, 10, 300, 200);
        owner_->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner_.get()));
        // Replaces the ownerless box from init(); the old one is destroyed once the new one has
        // been built.
        box_ = std::make_unique<TAboutBox>(*platform_, owner_.get());
    }
    ShowActive();
    const QPoint screenCentre = box_->screen()->geometry().center();
    // Centres are whole pixels, so odd sizes may round by one in each direction. A distance of 2
    // allows for exactly that.
    QVERIFY2((box_->frameGeometry().center() - screenCentre).manhattanLength() <= 2,
        qPrintable(QStringLiteral("box at %1,%2").arg(box_->x()).arg(box_->y())));

    // The box is moved well away from the centre, so being centred again on the second showing
    // would be noticed.
    const QPoint leftThere = box_->pos() + QPoint(-90, 70);
    box_->move(leftThere);
    // The window manager may carry out a move later, so the position is awaited before the box is
    // closed.
    QTRY_COMPARE(box_->pos(), leftThere);
    QTest::mouseClick(Child<QPushButton>("OKButton"), Qt::LeftButton);
    QTRY_VERIFY(!box_->isVisible());
    ShowActive();
    QCOMPARE(box_->pos(), leftThere);
}

void AboutBoxTest::contactLabelOpensNewMail_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("releaseOutside");
    QTest::addColumn<QStringList>("launched");

    const QStringList mail{QStringLiteral("mailto:vantrell@example.org")};
    QTest::newRow("click on the address") << "Label1" << Qt::LeftButton << false << mail;
    QTest::newRow("pressed but let go elsewhere") << "Label1" << Qt::LeftButton << true << QStringList();
    QTest::newRow("right click") << "Label1" << Qt::RightButton << false << QStringList();
    QTest::newRow("click on another label") << "Copyright" << Qt::LeftButton << false << QStringList();
}

void AboutBoxTest::contactLabelOpensNewMail()
{
    QFETCH(QString, control);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, releaseOutside);
    QFETCH(QStringList, launched);

    ShowActive();
    auto* label = box_->findChild<QLabel*>(control);
    QVERIFY(label);
    const QPoint inside(label->width() / 2, label->height() / 2);
    QTest::mousePress(label, button, {}, inside);
    QTest::mouseRelease(label, button, {}, releaseOutside ? QPoint(label->width() + 30, inside.y()) : inside);

    QStringList documents;
    for (const std::string& document : platform_->documents)
        documents << QString::fromStdString(document);
    QCOMPARE(documents, launched);
    QVERIFY(box_->isVisible());
    QCOMPARE(Child<QLabel>("Label1")->cursor().shape(), Qt::PointingHandCursor);
}

void AboutBoxTest::openBoxDoesNotKeepProgramRunning()
{
    QWidget mainWindow;
    mainWindow.show();
    ShowActive();

    // With the box still shown, closing the last main window must end the event loop by itself.
    QTimer::singleShot(0, &mainWindow, &QWidget::close);
    bool timedOut = false;
    // A watchdog: if the open box kept the loop alive, the test would hang. After five seconds it
    // ends the loop with code 1, whereas the normal quit gives 0.
    QTimer::singleShot(5000, qApp, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    // This setting holds for the whole application, so its old value is put back for the tests
    // that follow.
    const bool quitBefore = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(true);
    const int code = QApplication::exec();
    QApplication::setQuitOnLastWindowClosed(quitBefore);

    QVERIFY2(!timedOut, "the event loop kept running with only the About box shown");
    QCOMPARE(code, 0);
}

QTEST_MAIN(AboutBoxTest)
#include "AboutBoxTest.moc"
