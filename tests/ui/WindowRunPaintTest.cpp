// SPDX-License-Identifier: MIT
// A run in the window looks at its event queue as it steps, for the window system's paints (which the offscreen
// platform has none of to show), and takes no input meanwhile: a click or a key that comes during the run is not
// acted on, then or after.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include "WindowSuiteBase.h"

namespace vantrell::test {

class WindowRunPaintTest : public TWindowTest {
    Q_OBJECT

private slots:
    void inputDuringARunIsNotActedOn()
    {
        std::vector<std::string> inputs;
        for (const char* name : {"a.htm", "b.htm", "c.htm"})
            inputs.push_back(f->WriteFile(name, "<p>page</p>\n"));
        f->ChooseInputs({inputs.begin(), inputs.end()});
        const std::string out = f->MakeFolder("out");
        f->dialogs.nextFolders = {out};

        QPushButton& encrypt = f->Button("Button1");
        // As the folder dialog closes, the user clicks Encrypt again and presses Space on it.
        f->dialogs.onChooseFolder = [&] {
            const QPointF inside(4, 4);
            QCoreApplication::postEvent(&encrypt, new QMouseEvent(QEvent::MouseButtonPress, inside,
                                                                  encrypt.mapToGlobal(inside), Qt::LeftButton,
                                                                  Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(&encrypt, new QMouseEvent(QEvent::MouseButtonRelease, inside,
                                                                  encrypt.mapToGlobal(inside), Qt::LeftButton,
                                                                  Qt::NoButton, Qt::NoModifier));
            QCoreApplication::postEvent(&encrypt, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
            QCoreApplication::postEvent(&encrypt,
                                        new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
        };
        f->Action("mnuOperateE1").trigger();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        QCOMPARE(f->dialogs.folderInstructions, std::vector<std::string>{"请选择保存目录："});
        QCOMPARE(f->OutputList().count(), 3);
        QVERIFY(f->dialogs.messages.empty());
    }
};

} // namespace vantrell::test

QTEST_MAIN(vantrell::test::WindowRunPaintTest)
#include "WindowRunPaintTest.moc"
