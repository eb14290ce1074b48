// SPDX-License-Identifier: MIT
// Every command of the window from its menu item, its button and its keys; choosing files; View, Edit and Help.
#include <QDir>
#include <QtTest>

#include "BatchRun.h"
#include "Unit2.h"
#include "WindowTest.h"

using namespace vantrell;
using namespace vantrell::test;

namespace {

enum class TEffect { ChooseFiles, EncryptMessage, DecryptMessage, ViewMessage, EditMessage, Help, About, Exit };

const QString ViewMessage = QStringLiteral("请在文件列表李选择一个要察看的文件。");
const QString EditMessage = QStringLiteral("请在文件列表李选择一个要编辑的文件。");

QString Text(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

class WindowCommandsTest : public TWindowTest {
    Q_OBJECT

    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const auto& message : f->platform.messages)
            texts << message.text;
        return texts;
    }

private slots:
    void init()
    {
        TWindowTest::init();
        if (QTest::currentTestFailed())
            return;
        f->window->SetAboutBox(new TAboutBox(f->platform, f->window.get()));
    }

    void commandsRunFromMenuButtonAndKeys_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<TEffect>("effect");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        const int alt = Qt::AltModifier;
        QTest::newRow("choose, menu") << "menu" << "mnuFileAdd1" << 0 << none << TEffect::ChooseFiles;
        QTest::newRow("choose, button") << "button" << "BitBtn1" << 0 << none << TEffect::ChooseFiles;
        QTest::newRow("choose, Ctrl+O") << "keys" << "" << int(Qt::Key_O) << ctrl << TEffect::ChooseFiles;
        QTest::newRow("encrypt, menu") << "menu" << "mnuOperateE1" << 0 << none << TEffect::EncryptMessage;
        QTest::newRow("encrypt, button") << "button" << "Button1" << 0 << none << TEffect::EncryptMessage;
        QTest::newRow("encrypt, Ctrl+E") << "keys" << "" << int(Qt::Key_E) << ctrl << TEffect::EncryptMessage;
        QTest::newRow("encrypt, Alt+E") << "keys" << "" << int(Qt::Key_E) << alt << TEffect::EncryptMessage;
        QTest::newRow("decrypt, menu") << "menu" << "mnuOperateU1" << 0 << none << TEffect::DecryptMessage;
        QTest::newRow("decrypt, button") << "button" << "Button2" << 0 << none << TEffect::DecryptMessage;
        QTest::newRow("decrypt, Ctrl+U") << "keys" << "" << int(Qt::Key_U) << ctrl << TEffect::DecryptMessage;
        QTest::newRow("decrypt, Alt+U") << "keys" << "" << int(Qt::Key_U) << alt << TEffect::DecryptMessage;
        QTest::newRow("view, button") << "button" << "Button3" << 0 << none << TEffect::ViewMessage;
        QTest::newRow("view, Alt+V") << "keys" << "" << int(Qt::Key_V) << alt << TEffect::ViewMessage;
        QTest::newRow("edit, button") << "button" << "Button4" << 0 << none << TEffect::EditMessage;
        QTest::newRow("edit, Alt+D") << "keys" << "" << int(Qt::Key_D) << alt << TEffect::EditMessage;
        QTest::newRow("help, menu") << "menu" << "mnuHelpFile1" << 0 << none << TEffect::Help;
        QTest::newRow("help, F1") << "keys" << "" << int(Qt::Key_F1) << none << TEffect::Help;
        QTest::newRow("about, menu") << "menu" << "mnuHelpAbout1" << 0 << none << TEffect::About;
        QTest::newRow("exit, menu") << "menu" << "mnuFileExit1" << 0 << none << TEffect::Exit;
        QTest::newRow("exit, Alt+X") << "keys" << "" << int(Qt::Key_X) << alt << TEffect::Exit;
    }

    void commandsRunFromMenuButtonAndKeys()
    {
        QFETCH(QString, how);
        QFETCH(QString, name);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(TEffect, effect);
        const QByteArray objectName = name.toLatin1();
        // Help opens something only where there is a help file.
        const QString before = QDir::currentPath();
        auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
        if (effect == TEffect::Help) {
            f->WriteFile(QStringLiteral("Help.chm"), "ITSF");
            QVERIFY(QDir::setCurrent(f->folder.path()));
        }
        if (how == QLatin1String("menu"))
            f->Action(objectName.constData()).trigger();
        else if (how == QLatin1String("button"))
            QTest::mouseClick(&f->Button(objectName.constData()), Qt::LeftButton);
        else
            QTest::keyClick(f->window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A button pressed by its Alt key clicks after a short animation.
        const int interactions = effect == TEffect::About || effect == TEffect::Exit ? 0 : 1;
        QTRY_COMPARE(f->platform.Interactions(), interactions);

        switch (effect) {
        case TEffect::ChooseFiles:
            QCOMPARE(f->platform.openRequests.size(), 1);
            break;
        case TEffect::EncryptMessage:
            QCOMPARE(MessageTexts(), QStringList{Text(EncryptEmptyListMessage)});
            break;
        case TEffect::DecryptMessage:
            QCOMPARE(MessageTexts(), QStringList{Text(DecryptEmptyListMessage)});
            break;
        case TEffect::ViewMessage:
            QCOMPARE(MessageTexts(), QStringList{ViewMessage});
            break;
        case TEffect::EditMessage:
            QCOMPARE(MessageTexts(), QStringList{EditMessage});
            break;
        case TEffect::Help:
            QCOMPARE(f->platform.documents.size(), 1);
            break;
        case TEffect::About:
            QTRY_VERIFY(f->window->findChild<TAboutBox*>()->isVisible());
            break;
        case TEffect::Exit:
            QVERIFY(!f->window->isVisible());
            break;
        }
        // One command, one effect: nothing else was asked or started.
        QCOMPARE(f->platform.Interactions(), interactions);
    }

    void altADoesNothing()
    {
        QTest::keyClick(f->window.get(), Qt::Key_A, Qt::AltModifier);
        QTest::qWait(300); // longer than a button's click animation
        QCOMPARE(f->platform.Interactions(), 0);
        QVERIFY(f->window->isVisible());
    }

    void aboutTwiceShowsOneBox()
    {
        f->Action("mnuHelpAbout1").trigger();
        f->Action("mnuHelpAbout1").trigger();
        const auto boxes = f->window->findChildren<TAboutBox*>();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.front()->isVisible());
        // The main window's commands still work beside it.
        f->Action("mnuOperateE1").trigger();
        QCOMPARE(f->platform.messages.size(), 1);
    }

    void choosingFilesReplacesTheInputList()
    {
        const QString filter = QStringLiteral("HTML 文件(*.HTM,*.HTML)|*.HTM;*.HTML|所有文件(*.*)|*.*");
        const std::string a = "/pages/a.htm";
        const std::string b = "/pages/b.htm";
        const std::string odd = "/pages/\xC4\xE3 name\xFF.htm"; // not UTF-8: must come back byte for byte
        TFileListBox& input = f->InputList();

        f->ChooseInputs({a, b, odd});
        QCOMPARE(input.count(), 3);
        QCOMPARE(input.PathAt(0), a);
        QCOMPARE(input.PathAt(1), b);
        QCOMPARE(input.PathAt(2), odd);

        f->ChooseInputs({b});
        QCOMPARE(input.count(), 1);
        QCOMPARE(input.PathAt(0), b);

        f->ChooseInputs({});
        QCOMPARE(input.count(), 0);

        f->ChooseInputs({});
        QCOMPARE(f->platform.openRequests.size(), 4);
        for (const auto& request : f->platform.openRequests)
            QCOMPARE(request.filter, filter);
        // The dialog starts at the first file of the last confirmed choice; a cancel confirms nothing.
        QCOMPARE(f->platform.openRequests[0].startAt, std::string());
        QCOMPARE(f->platform.openRequests[1].startAt, a);
        QCOMPARE(f->platform.openRequests[2].startAt, b);
        QCOMPARE(f->platform.openRequests[3].startAt, b);
    }

    void viewAndEdit_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<TPlatform::TViewer>("viewer");
        QTest::addColumn<QString>("message");
        QTest::newRow("View") << "Button3" << TPlatform::TViewer::WebBrowser << ViewMessage;
        QTest::newRow("Edit") << "Button4" << TPlatform::TViewer::TextEditor << EditMessage;
    }

    void viewAndEdit()
    {
        QFETCH(QString, button);
        QFETCH(TPlatform::TViewer, viewer);
        QFETCH(QString, message);
        QPushButton& command = f->Button(button.toLatin1().constData());
        // A name with a space, a leading dash and bytes that are not UTF-8: the launch must get exactly it.
        const std::string input = f->WriteFile(QFile::decodeName("-\xC4\xE3 page.htm"), "<p>x</p>\r\n");
        const std::string out = f->MakeFolder("out put");
        f->ChooseInputs({input, f->WriteFile("other.htm", "<p>y</p>\r\n")});
        f->platform.folders = {out};
        f->Action("mnuOperateE1").trigger();
        TFileListBox& output = f->OutputList();
        QCOMPARE(output.count(), 2);

        command.click();
        QCOMPARE(f->platform.messages.size(), 1);
        QCOMPARE(f->platform.messages[0].caption, QStringLiteral("Information"));
        QCOMPARE(f->platform.messages[0].text, message);
        QCOMPARE(f->platform.messages[0].icon, TPlatform::TIcon::Information);
        QVERIFY(f->platform.launches.isEmpty());

        output.setCurrentRow(0);
        command.click();
        QCOMPARE(f->platform.launches.size(), 1);
        QCOMPARE(f->platform.launches[0].first, viewer);
        QCOMPARE(f->platform.launches[0].second, out + "/" + input.substr(input.rfind('/') + 1));
        QCOMPARE(f->platform.messages.size(), 1);
        QCOMPARE(output.currentRow(), 0);
    }

    void helpIsLookedUpInTheCurrentFolderFirst()
    {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(f->folder.path()));
        auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
        const QString expected = QDir(f->folder.path()).absoluteFilePath(QStringLiteral("Help.chm"));

        // Nowhere to be found: nothing is started and no message appears.
        QTest::keyClick(f->window.get(), Qt::Key_F1);
        QCOMPARE(f->platform.Interactions(), 0);
        f->WriteFile(QStringLiteral("Help.chm"), "ITSF");
        QTest::keyClick(f->window.get(), Qt::Key_F1);

        QCOMPARE(f->platform.documents, (QList<QString>{expected}));
        QVERIFY(f->platform.messages.isEmpty());
        QVERIFY(f->platform.launches.isEmpty());
    }

    void withoutAHelpFileF1OpensNothingEvenWithoutAViewer()
    {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(f->folder.path()));
        auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
        f->platform.documentsHaveAProgram = false;
        QTest::keyClick(f->window.get(), Qt::Key_F1);
        f->Action("mnuHelpFile1").trigger();
        QCOMPARE(f->platform.Interactions(), 0);
    }

    void withoutAHelpViewerF1OpensTheWebPagesInTheBrowser()
    {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(f->folder.path()));
        auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
        f->WriteFile(QStringLiteral("Help.chm"), "ITSF");
        f->platform.documentsHaveAProgram = false;
        QTest::keyClick(f->window.get(), Qt::Key_F1);
        QCOMPARE(f->platform.documents.size(), 1);
        QVERIFY(f->platform.documents[0].endsWith(QStringLiteral("/Help.chm")));
        QCOMPARE(f->platform.launches.size(), 1);
        QCOMPARE(f->platform.launches[0].first, TPlatform::TViewer::WebBrowser);
        const QString program = QCoreApplication::applicationDirPath();
        QCOMPARE(QString::fromStdString(f->platform.launches[0].second),
                 QDir(program).absoluteFilePath(QStringLiteral("help/index.html")));
        QVERIFY(f->platform.messages.isEmpty());

        // Without the web pages either, the browser is not started on a missing page.
        const QString index = QDir(program).absoluteFilePath(QStringLiteral("help/index.html"));
        QVERIFY(QFile::rename(index, index + QStringLiteral(".away")));
        auto putBack = qScopeGuard([&] { QFile::rename(index + QStringLiteral(".away"), index); });
        QTest::keyClick(f->window.get(), Qt::Key_F1);
        QCOMPARE(f->platform.documents.size(), 2);
        QCOMPARE(f->platform.launches.size(), 1);
    }
};

QTEST_MAIN(WindowCommandsTest)
#include "WindowCommandsTest.moc"
