// SPDX-License-Identifier: MIT
// Every item of the menu table from its menu and its keys, every button; choosing files; View, Edit and Help.
#include <QDir>
#include <QtTest>

#include <functional>
#include <span>

#include "BatchRun.h"
#include "CommandEffects.h"
#include "Menu.h"
#include "Unit2.h"
#include "WindowSuiteBase.h"

using namespace vantrell;
using namespace vantrell::test;

namespace {

// What a row looks for: a button's effect, or what the shared table says of the row's command.
enum class TEffect { ChooseFiles, EncryptMessage, DecryptMessage, ViewMessage, EditMessage, OfItem };

// Every item of the table that is not a separator or a submenu, in the table's order.
void EachItem(std::span<const form::TMenuItem> items, const std::function<void(const form::TMenuItem&)>& visit)
{
    for (const form::TMenuItem& item : items) {
        if (item.kind == form::TItemKind::Submenu)
            EachItem(item.items, visit);
        else if (item.kind != form::TItemKind::Separator)
            visit(item);
    }
}

void EachItem(const std::function<void(const form::TMenuItem&)>& visit)
{
    for (const form::TMenu& menu : form::MainMenu())
        EachItem(menu.items, visit);
}

// Compared whole with what the window shows, so a change of either text there has to be made here
// too.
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
        for (const auto& message : f->dialogs.messages)
            texts << TWindowFixture::Text(message.text);
        return texts;
    }

private slots:
    void init()
    {
        TWindowTest::init();
        if (QTest::currentTestFailed())
            return;
        f->window->SetAboutBox(new TAboutBox(f->dialogs, f->window.get()));
    }

    void commandsRunFromMenuButtonAndKeys_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<TEffect>("effect");
        QTest::addColumn<int>("command");
        const int none = Qt::NoModifier;
        const int alt = Qt::AltModifier;
        // Every item of the menu table, checks and choices too, from the menu and from its shortcut, each on a
        // window of its own: what the form does for it reaches this window.
        EachItem([&](const form::TMenuItem& item) {
            const QString name = QString::fromLatin1(item.name.data(), static_cast<qsizetype>(item.name.size()));
            const int command = static_cast<int>(item.command);
            QTest::newRow(qPrintable(name + ", menu")) << "menu" << name << 0 << none << TEffect::OfItem << command;
            const QKeySequence keys(TWindowFixture::Text(form::ShortcutText(item.shortcut)),
                                    QKeySequence::PortableText);
            if (keys.isEmpty())
                return;
            QTest::newRow(qPrintable(name + ", " + keys.toString()))
                << "keys" << name << int(keys[0].key()) << int(keys[0].keyboardModifiers()) << TEffect::OfItem
                << command;
        });
        // The buttons and their Alt keys, which are no items of the table.
        QTest::newRow("choose, button") << "button" << "BitBtn1" << 0 << none << TEffect::ChooseFiles << -1;
        QTest::newRow("encrypt, button") << "button" << "Button1" << 0 << none << TEffect::EncryptMessage << -1;
        QTest::newRow("encrypt, Alt+E") << "keys" << "" << int(Qt::Key_E) << alt << TEffect::EncryptMessage << -1;
        QTest::newRow("decrypt, button") << "button" << "Button2" << 0 << none << TEffect::DecryptMessage << -1;
        QTest::newRow("decrypt, Alt+U") << "keys" << "" << int(Qt::Key_U) << alt << TEffect::DecryptMessage << -1;
        QTest::newRow("view, button") << "button" << "Button3" << 0 << none << TEffect::ViewMessage << -1;
        QTest::newRow("view, Alt+V") << "keys" << "" << int(Qt::Key_V) << alt << TEffect::ViewMessage << -1;
        QTest::newRow("edit, button") << "button" << "Button4" << 0 << none << TEffect::EditMessage << -1;
        QTest::newRow("edit, Alt+D") << "keys" << "" << int(Qt::Key_D) << alt << TEffect::EditMessage << -1;
    }

    void commandsRunFromMenuButtonAndKeys()
    {
        QFETCH(QString, how);
        QFETCH(QString, name);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(TEffect, effect);
        QFETCH(int, command);
        const QByteArray objectName = name.toLatin1();
        const TCommandEffect ofItem = ExpectedEffect(static_cast<form::TCommand>(command));
        // Help opens something only where there is a help file.
        const QString before = QDir::currentPath();
        auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
        f->WriteFile(QStringLiteral("Help.chm"), "ITSF");
        QVERIFY(QDir::setCurrent(f->folder.path()));
        if (how == QLatin1String("menu"))
            f->Action(objectName.constData()).trigger();
        else if (how == QLatin1String("button"))
            QTest::mouseClick(&f->Button(objectName.constData()), Qt::LeftButton);
        else
            QTest::keyClick(f->window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A button pressed by its Alt key clicks after a short animation.
        const int interactions = effect != TEffect::OfItem || ofItem.seen == TSeen::Event ? 1 : 0;
        QTRY_COMPARE(f->dialogs.Interactions(), interactions);

        switch (effect) {
        case TEffect::ChooseFiles:
            QCOMPARE(f->dialogs.openRequests.size(), 1);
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
        case TEffect::OfItem:
            switch (ofItem.seen) {
            case TSeen::Event:
                QVERIFY2(f->dialogs.events.front().starts_with(ofItem.event), f->dialogs.events.front().c_str());
                break;
            case TSeen::CheckMark:
                QVERIFY(f->Action(objectName.constData()).isChecked());
                break;
            case TSeen::Closed:
                QVERIFY(!f->window->isVisible());
                break;
            case TSeen::AboutBox:
                QTRY_VERIFY(f->window->findChild<TAboutBox*>()->isVisible());
                break;
            }
            break;
        }
        // One command, one effect: nothing else was asked or started.
        QCOMPARE(f->dialogs.Interactions(), interactions);
    }

    void altADoesNothing()
    {
        QTest::keyClick(f->window.get(), Qt::Key_A, Qt::AltModifier);
        QTest::qWait(300); // longer than a button's click animation
        QCOMPARE(f->dialogs.Interactions(), 0);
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
        QCOMPARE(f->dialogs.messages.size(), 1);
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
        QCOMPARE(f->dialogs.openRequests.size(), 4);
        for (const auto& request : f->dialogs.openRequests)
            QCOMPARE(TWindowFixture::Text(request.filter), filter);
        // The dialog starts at the first file of the last confirmed choice; a cancel confirms nothing.
        QCOMPARE(f->dialogs.openRequests[0].startAt, std::string());
        QCOMPARE(f->dialogs.openRequests[1].startAt, a);
        QCOMPARE(f->dialogs.openRequests[2].startAt, b);
        QCOMPARE(f->dialogs.openRequests[3].startAt, b);
    }

    void viewAndEdit_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<form::TViewer>("viewer");
        QTest::addColumn<QString>("message");
        QTest::newRow("View") << "Button3" << form::TViewer::WebBrowser << ViewMessage;
        QTest::newRow("Edit") << "Button4" << form::TViewer::TextEditor << EditMessage;
    }

    void viewAndEdit()
    {
        QFETCH(QString, button);
        QFETCH(form::TViewer, viewer);
        QFETCH(QString, message);
        QPushButton& command = f->Button(button.toLatin1().constData());
        // A name with a space, a leading dash and bytes that are not UTF-8: the launch must get exactly it.
        const std::string input = f->WriteFile(QFile::decodeName("-\xC4\xE3 page.htm"), "<p>x</p>\r\n");
        const std::string out = f->MakeFolder("out put");
        f->ChooseInputs({input, f->WriteFile("other.htm", "<p>y</p>\r\n")});
        f->dialogs.nextFolders = {out};
        f->Action("mnuOperateE1").trigger();
        TFileListBox& output = f->OutputList();
        QCOMPARE(output.count(), 2);

        command.click();
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(TWindowFixture::Text(f->dialogs.messages[0].caption), QStringLiteral("Information"));
        QCOMPARE(TWindowFixture::Text(f->dialogs.messages[0].text), message);
        QCOMPARE(f->dialogs.messages[0].icon, form::TIcon::Information);
        QVERIFY(f->dialogs.launches.empty());

        output.setCurrentRow(0);
        command.click();
        QCOMPARE(f->dialogs.launches.size(), 1);
        QCOMPARE(f->dialogs.launches[0].first, viewer);
        QCOMPARE(f->dialogs.launches[0].second, out + "/" + input.substr(input.rfind('/') + 1));
        QCOMPARE(f->dialogs.messages.size(), 1);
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
        QCOMPARE(f->dialogs.Interactions(), 0);
        f->WriteFile(QStringLiteral("Help.chm"), "ITSF");
        QTest::keyClick(f->window.get(), Qt::Key_F1);

        QCOMPARE(f->dialogs.documents, (std::vector<std::string>{expected.toStdString()}));
        QVERIFY(f->dialogs.messages.empty());
        QVERIFY(f->dialogs.launches.empty());
    }

    void withoutAHelpFileF1OpensNothingEvenWithoutAViewer()
    {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(f->folder.path()));
        auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
        f->dialogs.documentsHaveAProgram = false;
        QTest::keyClick(f->window.get(), Qt::Key_F1);
        f->Action("mnuHelpFile1").trigger();
        QCOMPARE(f->dialogs.Interactions(), 0);
    }

    void withoutAHelpViewerF1OpensTheWebPagesInTheBrowser()
    {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(f->folder.path()));
        auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
        f->WriteFile(QStringLiteral("Help.chm"), "ITSF");
        f->dialogs.documentsHaveAProgram = false;
        QTest::keyClick(f->window.get(), Qt::Key_F1);
        QCOMPARE(f->dialogs.documents.size(), 1);
        QVERIFY(f->dialogs.documents[0].ends_with("/Help.chm"));
        QCOMPARE(f->dialogs.launches.size(), 1);
        QCOMPARE(f->dialogs.launches[0].first, form::TViewer::WebBrowser);
        const QString program = QCoreApplication::applicationDirPath();
        QCOMPARE(QString::fromStdString(f->dialogs.launches[0].second),
                 QDir(program).absoluteFilePath(QStringLiteral("help/index.html")));
        QVERIFY(f->dialogs.messages.empty());

        // Without the web pages either, the browser is not started on a missing page.
        const QString index = QDir(program).absoluteFilePath(QStringLiteral("help/index.html"));
        QVERIFY(QFile::rename(index, index + QStringLiteral(".away")));
        auto putBack = qScopeGuard([&] { QFile::rename(index + QStringLiteral(".away"), index); });
        QTest::keyClick(f->window.get(), Qt::Key_F1);
        QCOMPARE(f->dialogs.documents.size(), 2);
        QCOMPARE(f->dialogs.launches.size(), 1);
    }
};

// Q_OBJECT stands in a source file here, so the moc output has to be included below the class;
// QTEST_MAIN supplies main() and the application object.
QTEST_MAIN(WindowCommandsTest)
#include "WindowCommandsTest.moc"
