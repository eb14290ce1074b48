// SPDX-License-Identifier: MIT
// What a screen reader is told: roles, names, the gauge's value and the status bar's hint, read through Qt's
// accessibility interfaces as the desktop's bridge reads them. Qt sends change events only to a live bridge, so
// the announcements themselves are checked by the AT-SPI smoke test.
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QtTest>

#include "Unit2.h"
#include "WindowSuiteBase.h"

using namespace vantrell;
using namespace vantrell::test;

namespace {

// The tests read live widgets through Qt's accessibility interfaces: a widget's interface is
// fetched by Interface(), its role and texts are compared, and in the gauge and status bar tests
// the widget is then changed and the same interface read again. Interface() ends the run when a
// widget has no interface, so callers get a reference and need no null check. Gauge values are
// compared right after they are set, while the hint, which follows the mouse, is awaited.
QAccessibleInterface& Interface(QObject& object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&object);
    if (iface == nullptr)
        qFatal("no accessible interface for %s", qPrintable(object.objectName()));
    return *iface;
}

} // namespace

class AccessibilityTest : public TWindowTest {
    Q_OBJECT

private slots:
    void gaugeIsAProgressBarWithItsValue_data()
    {
        // A row needs exactly as many percentages as its maximum, because the test takes one for
        // each step from 1 to maximum.
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QStringList>("percentages");
        QTest::newRow("four files") << 4 << QStringList{"25%", "50%", "75%", "100%"};
        // Percentages are cut off, not rounded: step 2 of 3 is 66.67 percent and must read 66%.
        QTest::newRow("three files, whole percent") << 3 << QStringList{"33%", "66%", "100%"};
        QTest::newRow("one file") << 1 << QStringList{"100%"};
    }

    void gaugeIsAProgressBarWithItsValue()
    {
        QFETCH(int, maximum);
        QFETCH(QStringList, percentages);
        TGaugeBar& gauge = f->Gauge();
        QAccessibleInterface& iface = Interface(gauge);
        QCOMPARE(iface.role(), QAccessible::ProgressBar);
        QCOMPARE(iface.text(QAccessible::Name), QStringLiteral("进度"));
        // Read before any maximum or progress is set, so a gauge that has not run yet must already
        // give a percentage and not an empty text.
        QCOMPARE(iface.text(QAccessible::Value), QStringLiteral("0%"));
        QAccessibleValueInterface* value = iface.valueInterface();
        QVERIFY(value != nullptr);

        gauge.SetMaxValue(maximum);
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(value->maximumValue().toInt(), maximum);
        for (int step = 1; step <= maximum; ++step) {
            gauge.SetProgress(step);
            QCOMPARE(value->currentValue().toInt(), step);
            // Steps count from 1 and the list from 0: with a maximum of 4, step 3 takes entry 2,
            // which is 75%.
            QCOMPARE(iface.text(QAccessible::Value), percentages[step - 1]);
        }
        // A value a reader sets is ignored: only a run moves the gauge.
        value->setCurrentValue(0);
        // The loop left the progress at maximum, so a write of 0 that got through would show up
        // here.
        QCOMPARE(gauge.State().Progress(), maximum);
    }

    void statusBarHoldsBothPanelsAndTheHint()
    {
        TStatusBar& bar = f->Find<TStatusBar>("SB1");
        QAccessibleInterface& iface = Interface(bar);
        QCOMPARE(iface.role(), QAccessible::StatusBar);
        // The count is checked first because a failed QCOMPARE leaves the test, and the two child
        // pointers below are used without a null check.
        QCOMPARE(iface.childCount(), 2);
        QAccessibleInterface* product = iface.child(0);
        QAccessibleInterface* hint = iface.child(1);
        // Comparing the objects themselves pins the order of the children, which the texts alone
        // would not tie to the panels.
        QCOMPARE(product->object(), &bar.Panel(0));
        QCOMPARE(hint->object(), &bar.Panel(1));
        QCOMPARE(product->text(QAccessible::Name), QStringLiteral("Vantrell"));
        QCOMPARE(hint->text(QAccessible::Name), QString());
        QVERIFY(hint->textInterface() != nullptr);

        const QString viewHint = QStringLiteral("使用 IE 浏览您在文件列表中选中的文件。");
        QTest::mouseMove(&f->Button("Button3"));
        // The hint changes only once the mouse move has been handled, so the check keeps
        // processing events until the text matches or its time runs out.
        QTRY_COMPARE(hint->text(QAccessible::Name), viewHint);
        // The same hint must also come through the text interface. The end offset is exclusive, so
        // characterCount() asks for the whole text.
        QCOMPARE(hint->textInterface()->text(0, hint->textInterface()->characterCount()), viewHint);
        QCOMPARE(product->text(QAccessible::Name), QStringLiteral("Vantrell"));

        // Moving on to a list without a hint must clear the panel, so the button's hint does not
        // linger.
        QTest::mouseMove(&f->OutputList());
        QTRY_COMPARE(hint->text(QAccessible::Name), QString());
        QCOMPARE(hint->textInterface()->characterCount(), 0);
    }

    void listsAreNamedAfterTheirGroups_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("name");
        QTest::newRow("input") << "FileListBox1" << QStringLiteral("要加密解密的文件");
        QTest::newRow("output") << "FileListBox2" << QStringLiteral("完成操作的文件");
    }

    void listsAreNamedAfterTheirGroups()
    {
        QFETCH(QString, list);
        QFETCH(QString, name);
        QAccessibleInterface& iface = Interface(f->Find<TFileListBox>(qPrintable(list)));
        QCOMPARE(iface.role(), QAccessible::List);
        QCOMPARE(iface.text(QAccessible::Name), name);
    }

    void headerPicturesAreNamed()
    {
        for (const char* picture : {"Image1", "Image3"}) {
            QAccessibleInterface& iface = Interface(f->Find<QLabel>(picture));
            QCOMPARE(iface.text(QAccessible::Name), QStringLiteral("Vantrell 图标"));
        }
    }

    void aboutBoxAddressIsALinkThatOpensMail()
    {
        TAboutBox box(f->dialogs, f->window.get());
        auto* label = box.findChild<QLabel*>(QStringLiteral("Label1"));
        QVERIFY(label != nullptr);
        QAccessibleInterface& iface = Interface(*label);
        QCOMPARE(iface.role(), QAccessible::Link);
        QCOMPARE(iface.text(QAccessible::Name), QStringLiteral("电子邮件： vantrell@example.org"));
        QAccessibleActionInterface* actions = iface.actionInterface();
        QVERIFY(actions != nullptr);
        QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f->dialogs.documents, std::vector<std::string>{"mailto:vantrell@example.org"});
        QCOMPARE(Interface(*box.findChild<QLabel*>(QStringLiteral("ProgramIcon"))).text(QAccessible::Name),
                 QStringLiteral("Vantrell 图标"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
