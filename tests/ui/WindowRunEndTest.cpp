// SPDX-License-Identifier: MIT
// What the Qt window tells after a run (its warnings in a list to read, select and copy; how it ended in panel 1),
// and the desktop habits added to it: the existing-files choices, Delete in the input list, files it starts with.
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "WindowSuiteBase.h"

using namespace vantrell;
using namespace vantrell::test;

class WindowRunEndTest : public TWindowTest {
    Q_OBJECT

    QDialog* WarningsBox() const { return f->window->findChild<QDialog*>(QStringLiteral("frmWarnings")); }

    static QStringList Rows(const QListWidget& list)
    {
        QStringList rows;
        for (int row = 0; row < list.count(); ++row)
            rows << list.item(row)->text();
        return rows;
    }

private slots:
    void classicRunOfADoctypeAndABomPageListsTheirWarnings()
    {
        const std::string doctype = f->WriteFile("doctype.htm", "<!DOCTYPE html>\n<p>标准</p>");
        const std::string bom = f->WriteFile("bom.htm", "\xEF\xBB\xBF<p>mark</p>");
        f->ChooseInputs({doctype, bom});
        f->dialogs.nextFolders = {f->MakeFolder("out")};
        f->Button("Button1").click();

        QDialog* box = WarningsBox();
        QVERIFY(box != nullptr);
        QVERIFY(box->isVisible());
        QVERIFY2(!box->isModal(), "the window stays usable beside it");
        QCOMPARE(box->windowTitle(), QStringLiteral("运行提示"));
        auto& list = *box->findChild<QListWidget*>(QStringLiteral("lstWarnings"));
        QCOMPARE(list.accessibleName(), QStringLiteral("提示列表"));
        const QStringList expected = {
            "警告：" + TWindowFixture::Text(doctype) +
                "：经典页面丢失了 DOCTYPE，浏览器会以怪异模式显示它，与原文件不同；选中“新式页面”可保持原样",
            "警告：" + TWindowFixture::Text(bom) +
                "：经典页面在页首显示一个原文件不显示的字符（原文件的字节顺序标记）；选中“新式页面”可保持原样",
        };
        QCOMPARE(Rows(list), expected);
        // Long rows wrap inside the box instead of running past its edge.
        QVERIFY(list.wordWrap());

        // Nothing selected: the copy button copies every row; Ctrl+C copies the rows selected.
        QGuiApplication::clipboard()->clear();
        box->findChild<QPushButton*>(QStringLiteral("btnWarningsCopy"))->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), expected.join('\n'));
        QCOMPARE(list.selectionMode(), QAbstractItemView::ExtendedSelection);
        list.item(1)->setSelected(true);
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected[1]);

        // A run with nothing to tell leaves the list as the user closed it.
        box->findChild<QPushButton*>(QStringLiteral("btnWarningsClose"))->click();
        QVERIFY(!box->isVisible());
        f->ChooseInputs({f->WriteFile("plain.htm", "<meta charset=\"utf-8\"><p>plain</p>")});
        f->dialogs.nextFolders = {f->MakeFolder("out2")};
        f->Button("Button1").click();
        QVERIFY(!box->isVisible());
    }

    void skippedEntriesAreListedToo()
    {
        const std::string site = f->MakeFolder("site");
        f->MakeFolder("site/.svn");
        f->WriteFile("site/index.htm", "<meta charset=\"utf-8\"><p>a</p>");
        f->window->AddStartInputs({site});
        f->dialogs.nextFolders = {f->MakeFolder("out")};
        f->Button("Button1").click();
        QDialog* box = WarningsBox();
        QVERIFY(box != nullptr);
        QCOMPARE(Rows(*box->findChild<QListWidget*>(QStringLiteral("lstWarnings"))),
                 QStringList({"已跳过：" + TWindowFixture::Text(site) + "/.svn（版本控制文件夹）"}));
    }

    void panelOneTellsHowTheRunEnded()
    {
        const std::string out = f->MakeFolder("out");
        f->WriteFile("out/b.htm", "old");
        f->ChooseInputs({f->WriteFile("a.htm", "<meta charset=\"utf-8\">a"),
                         f->WriteFile("b.htm", "<meta charset=\"utf-8\">b"), f->folder.filePath("gone.htm").toStdString()});
        f->dialogs.nextFolders = {out};
        f->dialogs.SetNextAnswer(false);
        f->Button("Button1").click();
        QCOMPARE(f->HintPanel(), QStringLiteral("出错停止：写出 1 个文件，保留 1 个，失败 1 个。"));
    }

    void existingFilesChoiceAnswersTheWholeRun()
    {
        QMenu& existing = f->Find<QMenu>("mnuExisting1");
        QCOMPARE(existing.title(), QStringLiteral("已有文件(&X)"));
        QAction& ask = f->Action("mnuExistingAsk1");
        QAction& overwrite = f->Action("mnuExistingOverwrite1");
        QAction& keep = f->Action("mnuExistingKeep1");
        QVERIFY(ask.isChecked());
        QCOMPARE(overwrite.text(), QStringLiteral("全部覆盖(&A)"));

        const std::string out = f->MakeFolder("out");
        f->WriteFile("out/a.htm", "old");
        f->WriteFile("out/b.htm", "old");
        f->ChooseInputs({f->WriteFile("a.htm", "<meta charset=\"utf-8\">a"),
                         f->WriteFile("b.htm", "<meta charset=\"utf-8\">b")});
        keep.trigger();
        QVERIFY(keep.isChecked() && !ask.isChecked());
        f->dialogs.nextFolders = {out};
        f->Button("Button1").click();
        QVERIFY(f->dialogs.questions.empty());
        QCOMPARE(TWindowFixture::ReadFile(out + "/a.htm"), QByteArray("old"));
        QCOMPARE(TWindowFixture::ReadFile(out + "/b.htm"), QByteArray("old"));
        QCOMPARE(f->HintPanel(), QStringLiteral("完成：写出 0 个文件，保留 2 个，失败 0 个。"));

        overwrite.trigger();
        f->dialogs.nextFolders = {out};
        f->Button("Button1").click();
        QVERIFY(f->dialogs.questions.empty());
        QVERIFY(TWindowFixture::ReadFile(out + "/b.htm") != QByteArray("old"));

        ask.trigger();
        f->dialogs.nextFolders = {out};
        f->Button("Button1").click();
        QCOMPARE(f->dialogs.questions.size(), 2u);
    }

    void deleteTakesTheSelectedInputOut()
    {
        f->ChooseInputs({"/x/a.htm", "/x/b.htm", "/x/c.htm"});
        TFileListBox& list = f->InputList();
        list.setFocus();
        list.setCurrentRow(1);
        QTest::keyClick(&list, Qt::Key_Delete);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.item(0)->text(), QStringLiteral("/x/a.htm"));
        QCOMPARE(list.item(1)->text(), QStringLiteral("/x/c.htm"));
        QCOMPARE(list.State().Selected(), form::TFileList::NoSelection);
        // Delete in the output list takes nothing out: what a run wrote stays listed.
        f->OutputList().setFocus();
        QTest::keyClick(&f->OutputList(), Qt::Key_Delete);
        QCOMPARE(list.count(), 2);
    }

    void filesFromTheCommandLineStartInTheInputList()
    {
        char program[] = "vantrell";
        char relative[] = "page.htm";
        char absolute[] = "/srv/site";
        char notUtf8[] = "d\xE9j\xE0.htm";
        char empty[] = "";
        char* argv[] = {program, relative, absolute, notUtf8, empty, nullptr};
        const std::vector<std::string> inputs = StartInputs(5, argv, "/home/u");
        QCOMPARE(inputs, (std::vector<std::string>{"/home/u/page.htm", "/srv/site", "/home/u/d\xE9j\xE0.htm"}));
        QCOMPARE(StartInputs(2, argv, "/"), std::vector<std::string>{"/page.htm"});

        f->window->AddStartInputs(inputs);
        QCOMPARE(f->InputList().count(), 3);
        QCOMPARE(f->InputList().PathAt(2), std::string("/home/u/d\xE9j\xE0.htm"));
    }
};

QTEST_MAIN(WindowRunEndTest)
#include "WindowRunEndTest.moc"
