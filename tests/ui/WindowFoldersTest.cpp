// SPDX-License-Identifier: MIT
// Whole folders in the window: chosen through their menu item or dropped on the input list with files, and run
// with the tree rules of the companion's -r, so both write the same tree.
#include <QDirIterator>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QUrl>
#include <QtTest>
#include <map>

#include "WindowSuiteBase.h"

using namespace vantrell;
using namespace vantrell::test;

namespace {

// Every file under `root` by its path relative to it, with its bytes.
std::map<QString, QByteArray> Tree(const QString& root)
{
    std::map<QString, QByteArray> files;
    QDirIterator walk(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        QFile file(path);
        files[QDir(root).relativeFilePath(path)] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
    }
    return files;
}

QStringList Keys(const std::map<QString, QByteArray>& tree)
{
    QStringList keys;
    for (const auto& [key, bytes] : tree)
        keys << key;
    return keys;
}

QString Text(const std::string& bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

} // namespace

class WindowFoldersTest : public TWindowTest {
    Q_OBJECT

    std::string site, more, pageX, pageY;

    // A site with a subfolder, a file that is no page, a version-control folder and a hidden one that belongs
    // to the site; a second folder; two loose pages.
    void MakeInputs()
    {
        site = f->MakeFolder("in/site");
        f->MakeFolder("in/site/sub/deeper");
        f->MakeFolder("in/site/.git");
        f->MakeFolder("in/site/.well-known");
        f->WriteFile("in/site/index.htm", "<html><body><p>首页</p></body></html>\r\n");
        f->WriteFile("in/site/sub/page.HTML", "<script>var a = \"</p>\";</script>\r\n");
        f->WriteFile("in/site/sub/deeper/last.xhtml", "<?xml version=\"1.0\"?><p>x</p>");
        f->WriteFile("in/site/style.css", "p { color: red }\n");
        f->WriteFile("in/site/logo.bin", QByteArray("\x89PNG\r\n\x1a\n\xff\x00", 10));
        f->WriteFile("in/site/.git/config", "[core]\n");
        f->WriteFile("in/site/.well-known/security.txt", "Contact: x\n");
        more = f->MakeFolder("in/more");
        f->WriteFile("in/more/a.htm", "<p>more</p>");
        pageX = f->WriteFile("in/x.htm", "<p>x</p>");
        pageY = f->WriteFile("in/y.html", "<p>y</p>");
    }

    void Drop(const QList<std::string>& paths)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls << QUrl::fromLocalFile(Text(path));
        data->setUrls(urls);
        QWidget& target = *f->InputList().viewport();
        const QPoint at = target.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &drop);
        QVERIFY(drop.isAccepted());
    }

    // vantrell-cli DIRECTION -r -o OUT INPUTS...; its exit status.
    static int Companion(const QString& direction, const std::string& out, const QList<std::string>& inputs)
    {
        QStringList arguments{direction, QStringLiteral("-r"), QStringLiteral("-o"), Text(out)};
        for (const std::string& input : inputs)
            arguments << Text(input);
        QProcess companion;
        companion.start(QStringLiteral(VANTRELL_CLI_PATH), arguments);
        if (!companion.waitForFinished(60000))
            return -1;
        return companion.exitStatus() == QProcess::NormalExit ? companion.exitCode() : -1;
    }

private slots:
    void folderItemFollowsEveryEarlierItem()
    {
        const struct {
            const char* menu;
            QStringList names;
        } menus[] = {
            {"mnuFile1", {"mnuFileAdd1", "mnuFileBar1", "mnuFileExit1", "mnuFileBar2", "mnuFileAddDir1"}},
            {"mnuOperate1",
             {"mnuOperateE1", "mnuOperateU1", "mnuOperateBar1", "mnuOperateM1", "mnuCharset1", "mnuOperateL1", "mnuOperateBar2",
              "mnuOperateK1", "mnuOperateBar3", "mnuExisting1"}},
            {"mnuHelp1", {"mnuHelpFile1", "mnuHelpBar1", "mnuHelpAbout1"}},
        };
        for (const auto& menu : menus) {
            QStringList names;
            for (const QAction* action : f->Find<QMenu>(menu.menu).actions())
                names << action->objectName();
            QCOMPARE(names, menu.names);
        }
        QAction& item = f->Action("mnuFileAddDir1");
        QCOMPARE(item.text(), QStringLiteral("选择文件夹(&D)..."));
        QCOMPARE(item.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
        QCOMPARE(item.statusTip(), QStringLiteral("选择一个或多个文件夹，加密或解密其中的全部网页，保留子文件夹。"));
    }

    void chosenAndDroppedInputsWriteTheCompanionsTree()
    {
        MakeInputs();
        f->dialogs.nextFolderChoices = {{site}};
        QTest::keyClick(f->window.get(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(f->dialogs.folderChoiceInstructions, std::vector<std::string>{"请选择要加密解密的文件夹："});
        Drop({more, pageX, pageY});
        Drop({pageX});  // listed once
        TFileListBox& input = f->InputList();
        QCOMPARE(input.count(), 4);
        QCOMPARE(input.PathAt(0), site);
        QCOMPARE(input.PathAt(3), pageY);

        const std::string out = f->MakeFolder("out");
        f->dialogs.nextFolders = {out};
        f->Action("mnuOperateE1").trigger();
        QVERIFY(f->dialogs.messages.empty());
        const std::string cliOut = f->folder.filePath("cli-out").toStdString();
        QCOMPARE(Companion(QStringLiteral("encrypt"), cliOut, {site, more, pageX, pageY}), 0);

        const auto written = Tree(Text(out));
        QCOMPARE(Keys(written), Keys(Tree(Text(cliOut))));
        QVERIFY(written == Tree(Text(cliOut)));
        QVERIFY(written.count(QStringLiteral("sub/deeper/last.xhtml")) == 1);
        QVERIFY(written.count(QStringLiteral(".well-known/security.txt")) == 1);
        QVERIFY(written.count(QStringLiteral(".git/config")) == 0);
        QCOMPARE(written.at(QStringLiteral("style.css")), QByteArray("p { color: red }\n"));
        QVERIFY(written.at(QStringLiteral("index.htm")) != TWindowFixture::ReadFile(site + "/index.htm"));
        // Every file written is listed, the copies too.
        QCOMPARE(f->OutputList().count(), static_cast<int>(written.size()));
        QCOMPARE(f->Gauge().State().Progress(), 0);

        // And back: the written folder decrypted in the window equals the companion's decrypted tree.
        f->ChooseInputs({});
        f->dialogs.nextFolderChoices = {{out}};
        f->Action("mnuFileAddDir1").trigger();
        const std::string back = f->MakeFolder("back");
        f->dialogs.nextFolders = {back};
        f->Action("mnuOperateU1").trigger();
        const std::string cliBack = f->folder.filePath("cli-back").toStdString();
        QCOMPARE(Companion(QStringLiteral("decrypt"), cliBack, {cliOut}), 0);
        QVERIFY(Tree(Text(back)) == Tree(Text(cliBack)));
        QCOMPARE(Tree(Text(back)).at(QStringLiteral("sub/page.HTML")), TWindowFixture::ReadFile(site + "/sub/page.HTML"));
    }

    void eachExistingFileOfATreeMeetsTheQuestion()
    {
        MakeInputs();
        const std::string out = f->MakeFolder("out");
        f->dialogs.nextFolderChoices = {{more}};
        f->Action("mnuFileAddDir1").trigger();
        f->dialogs.nextFolders = {out, out};
        f->Action("mnuOperateE1").trigger();
        const QByteArray first = TWindowFixture::ReadFile(out + "/a.htm");
        f->WriteFile("in/more/a.htm", "<p>changed</p>");
        f->Action("mnuOperateE1").trigger();  // unscripted: No
        QCOMPARE(f->dialogs.questions.size(), 1);
        QCOMPARE(f->dialogs.questions[0].text, form::TMainForm::OverwriteQuestion(out + "/a.htm"));
        QCOMPARE(TWindowFixture::ReadFile(out + "/a.htm"), first);
        QCOMPARE(f->OutputList().count(), 2);
    }

    void anOutputFolderInsideAListedFolderIsRefused()
    {
        MakeInputs();
        f->dialogs.nextFolderChoices = {{site}};
        f->Action("mnuFileAddDir1").trigger();
        f->dialogs.nextFolders = {site + "/sub"};
        f->Action("mnuOperateE1").trigger();
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(TWindowFixture::Text(f->dialogs.messages[0].text), QStringLiteral("输出目录不能位于要加密解密的文件夹之内。"));
        QCOMPARE(f->OutputList().count(), 0);
        QVERIFY(!QFile::exists(Text(site + "/sub/index.htm")));
    }

    void aCancelledChoiceOrANonFileDropAddsNothing()
    {
        f->ChooseInputs({"/a.htm"});
        f->Action("mnuFileAddDir1").trigger();
        QCOMPARE(f->InputList().count(), 1);
        QMimeData text;
        text.setText(QStringLiteral("not a file"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f->InputList().viewport(), &enter);
        QVERIFY(!enter.isAccepted());
        QCOMPARE(f->InputList().count(), 1);
    }
};

QTEST_MAIN(WindowFoldersTest)
#include "WindowFoldersTest.moc"
