// SPDX-License-Identifier: MIT
// The window's frame, focus order, status bar, hints and gauge.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolTip>
#include <QtTest>

#include "HintTracker.h"
#include "WindowSuiteBase.h"

using namespace vantrell;
using namespace vantrell::test;

class WindowLookTest : public TWindowTest {
    Q_OBJECT

    QMenu& OpenMenu(const char* name)
    {
        // Opens a menu as a user would, by clicking the centre of its title in the menu bar, and
        // returns it only once it is exposed; before that, pointer moves over its items would have
        // nothing to land on.
        QMenuBar& bar = f->Find<QMenuBar>("MainMenu1");
        QMenu& menu = f->Find<QMenu>(name);
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(menu.menuAction()).center());
        // qFatal stands in for QVERIFY here, because QVERIFY returns without a value and this
        // helper has to return a reference.
        if (!QTest::qWaitForWindowExposed(&menu))
            qFatal("menu %s did not open", name);
        return menu;
    }

private slots:
    void clientAreaIsFixedAndOnlyMinimisable()
    {
        TfrmMain& window = *f->window;
        QCOMPARE(window.centralWidget()->size(), QSize(529, 380));
        QCOMPARE(window.width(), 529);
        // The menu bar is the only part that adds height outside the 380-pixel client area, so the
        // status bar has to fit within those 380.
        QCOMPARE(window.height(), 380 + window.menuBar()->height());
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // With equal minimum and maximum sizes, a resize request is clamped back to the same size.
        window.resize(800, 600);
        QCOMPARE(window.size(), window.minimumSize());
    }

    void tabVisitsTheControlsInOrder()
    {
        f->Button("BitBtn1").setFocus();
        QStringList visited{QApplication::focusWidget()->objectName()};
        // Seven Tab presses from BitBtn1 give eight names. The last must be BitBtn1 again, which
        // shows that the cycle closes and no further control takes part in it.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, (QStringList{"BitBtn1", "FileListBox1", "Button1", "Button2", "FileListBox2", "Button3",
                                       "Button4", "BitBtn1"}));
    }

    void statusBarPanels()
    {
        TStatusBar& bar = f->Find<TStatusBar>("SB1");
        QCOMPARE(bar.PanelText(0), QStringLiteral("Vantrell"));
        QCOMPARE(bar.PanelText(1), QString());
        QCOMPARE(bar.Panel(0).width(), 100);
        // The hint panel reaches the bar's right edge, whatever width it was once given.
        QCOMPARE(bar.Panel(1).geometry().right(), bar.width() - 1);
    }

    void hintOfAButtonReachesPanelOneAndEmptiesAgain()
    {
        QTest::mouseMove(&f->Button("Button3"));
        QTRY_COMPARE(f->HintPanel(), QStringLiteral("使用 IE 浏览您在文件列表中选中的文件。"));
        // Moving to a control without a hint must clear the panel, not leave the last text
        // standing. The second half repeats this with another button and with Panel1.
        QTest::mouseMove(&f->OutputList());
        QTRY_COMPARE(f->HintPanel(), QString());
        QTest::mouseMove(&f->Button("Button1"));
        QTRY_COMPARE(f->HintPanel(), QStringLiteral("加密文件列表中的所有文件。"));
        QTest::mouseMove(&f->Find<QWidget>("Panel1"));
        QTRY_COMPARE(f->HintPanel(), QString());
    }

    void hintOfAMenuItemReachesPanelOneAndEmptiesAgain()
    {
        QMenu& file = OpenMenu("mnuFile1");
        QTest::mouseMove(&file, file.actionGeometry(&f->Action("mnuFileExit1")).center());
        QTRY_COMPARE(f->HintPanel(), QStringLiteral("退出 Vantrell。"));
        // An entry without a hint of its own must empty the panel even though the menu stays open.
        QTest::mouseMove(&file, file.actionGeometry(&f->Action("mnuFileBar1")).center());
        QTRY_COMPARE(f->HintPanel(), QString());
        // The panel is filled again before Escape; otherwise it would already be empty and the
        // last check would prove nothing about closing the menu.
        QTest::mouseMove(&file, file.actionGeometry(&f->Action("mnuFileAdd1")).center());
        QTRY_COMPARE(f->HintPanel(), QStringLiteral("选择您要加密或解密的一个或多个文件。"));
        QTest::keyClick(&file, Qt::Key_Escape);
        QTRY_COMPARE(f->HintPanel(), QString());
    }

    void menuHintEmptiesWhenThePointerLeavesTheItems()
    {
        QMenu& file = OpenMenu("mnuFile1");
        const QString exitHint = QStringLiteral("退出 Vantrell。");
        QTest::mouseMove(&file, file.actionGeometry(&f->Action("mnuFileExit1")).center());
        QTRY_COMPARE(f->HintPanel(), exitHint);
        // Off the menu, over the window's lists.
        const QPoint overList = f->OutputList().mapToGlobal(f->OutputList().rect().center());
        QTest::mouseMove(&file, file.mapFromGlobal(overList));
        QTRY_COMPARE(f->HintPanel(), QString());
        QTest::mouseMove(&file, file.actionGeometry(&f->Action("mnuFileExit1")).center());
        QTRY_COMPARE(f->HintPanel(), exitHint);
        // Back onto the open menu's own title.
        QMenuBar& bar = f->Find<QMenuBar>("MainMenu1");
        const QPoint title = bar.mapToGlobal(bar.actionGeometry(file.menuAction()).center());
        QTest::mouseMove(&file, file.mapFromGlobal(title));
        QTRY_COMPARE(f->HintPanel(), QString());
        QVERIFY(file.isVisible());
        QTest::keyClick(&file, Qt::Key_Escape);
    }

    void modernLayoutItemHasItsOwnHint()
    {
        QMenu& operate = OpenMenu("mnuOperate1");
        QTest::mouseMove(&operate, operate.actionGeometry(&f->Action("mnuOperateM1")).center());
        QTRY_COMPARE(f->HintPanel(),
                     QStringLiteral("选中后加密写出新式页面：保留原文件的每个字节，在浏览器中的显示与原文件相同。"));
        // Closing the menu from the keyboard leaves the pointer where it was, so the hint has to
        // go with the menu and not with a pointer move.
        QTest::keyClick(&operate, Qt::Key_Escape);
        QTRY_COMPARE(f->HintPanel(), QString());
    }

    // Submenus wear the flat look too, not the platform's.
    void everyMenuHasTheFlatLook()
    {
        const QMenuBar& bar = *f->window->menuBar();
        QList<QAction*> actions = bar.actions();
        int menus = 0;
        while (!actions.isEmpty()) {
            const QMenu* menu = actions.takeFirst()->menu();
            if (menu == nullptr)
                continue;
            ++menus;
            QVERIFY2(menu->style() == bar.style(), qPrintable(menu->objectName()));
            QCOMPARE(menu->font(), bar.font());
            actions += menu->actions();
        }
        QCOMPARE(menus, 5);  // 文件, 操作, 默认字符集, 已有文件, 帮助
    }

    void charsetMenuAndItsItemsHaveTheirHint()
    {
        QMenu& operate = OpenMenu("mnuOperate1");
        const QString hint = QStringLiteral("页面既未声明字符集又不是 UTF-8 时，加密按此字符集保持双字节字符完整。");
        QTest::mouseMove(&operate, operate.actionGeometry(&f->Action("mnuCharset1")).center());
        QTRY_COMPARE(f->HintPanel(), hint);
        QMenu& charsets = f->Find<QMenu>("mnuCharset1");
        // The submenu is opened directly at the right edge of its item, so the test doesn't depend
        // on the platform's hover delay.
        charsets.popup(operate.mapToGlobal(operate.actionGeometry(&f->Action("mnuCharset1")).topRight()));
        QVERIFY(QTest::qWaitForWindowExposed(&charsets));
        QTest::mouseMove(&charsets, charsets.actionGeometry(&f->Action("mnuCharsetN1")).center());
        QTRY_COMPARE(f->HintPanel(), hint);
        // Two menus are open, one inside the other, so each gets its own Escape, the inner one
        // first.
        QTest::keyClick(&charsets, Qt::Key_Escape);
        QTest::keyClick(&operate, Qt::Key_Escape);
        QTRY_COMPARE(f->HintPanel(), QString());
    }

        void openMenuKeepsItsHintWhenTheWindowSeesThePointerLeave()
    {
        // An open menu takes the pointer over, and the window's client area then hears Leave.
        QMenu& file = OpenMenu("mnuFile1");
        QTest::mouseMove(&file, file.actionGeometry(&f->Action("mnuFileExit1")).center());
        QTRY_COMPARE(f->HintPanel(), QStringLiteral("退出 Vantrell。"));
        // The client area is reached as the parent of one of its buttons.
        QWidget* client = f->Find<QWidget>("Button1").parentWidget();
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(client, &leave);
        // sendEvent delivers before it returns, so the text can be compared at once. A hint
        // wrongly cleared by Leave would show here.
        QCOMPARE(f->HintPanel(), QStringLiteral("退出 Vantrell。"));
        QTest::keyClick(&file, Qt::Key_Escape);
        QTRY_COMPARE(f->HintPanel(), QString());
    }

    void hintsNeverPopUp()
    {
        QWidget& button = f->Button("Button3");
        // The tooltip event is sent straight to the button, which spares the wait for the hover
        // timer.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&button, &help);
        QVERIFY(!QToolTip::isVisible());
        // The text that Button3 shows in the hint panel must not be kept in the widget's toolTip
        // property, from which Qt would pop it up by itself.
        QVERIFY(button.toolTip().isEmpty());
    }

    void buttonGlyphIsTransparentWhereItsBottomLeftColourIs()
    {
        const QImage source(QStringLiteral(":/vantrell/bitbtn-folder.xpm"));
        QVERIFY(!source.isNull());
        const QRgb key = source.pixel(0, source.height() - 1);
        // Asking for the pixmap at the source's own size avoids scaling, so the two images can be
        // compared pixel by pixel.
        const QImage glyph = f->Button("BitBtn1").icon().pixmap(source.size()).toImage();
        QCOMPARE(glyph.size(), source.size());
        int opaque = 0;
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                const bool isKey = source.pixel(x, y) == key;
                // This checks both directions: a pixel of the key colour is fully transparent
                // wherever it lies, and no other pixel is.
                QCOMPARE(qAlpha(glyph.pixel(x, y)) == 0, isKey);
                opaque += isKey ? 0 : 1;
            }
        }
        // Without this, a picture made up of the key colour alone would pass.
        QVERIFY(opaque > 0);
    }

    void gaugePaintsItsPercentage()
    {
        TGaugeBar& gauge = f->Gauge();
        // One of four is 25 percent. In a shot 200 pixels wide the black part would end near 50,
        // and the samples fall at 25, 75 and 175. None comes near 100, where the digits are drawn
        // and could give either colour.
        gauge.SetMaxValue(4);
        gauge.SetProgress(1);

        const QImage shot = gauge.grab().toImage();
        const int y = shot.height() / 2;
        // Black from the left over a quarter of the bar, white beyond (the figure sits in the middle).
        QCOMPARE(QColor(shot.pixel(shot.width() / 8, y)), QColor(Qt::black));
        QCOMPARE(QColor(shot.pixel(shot.width() * 3 / 8, y)), QColor(Qt::white));
        QCOMPARE(QColor(shot.pixel(shot.width() * 7 / 8, y)), QColor(Qt::white));
    }
};

QTEST_MAIN(WindowLookTest)
#include "WindowLookTest.moc"
