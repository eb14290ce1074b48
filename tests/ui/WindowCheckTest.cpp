// SPDX-License-Identifier: MIT
// 检查页面 in the window: the last run's pages handed to the platform's checker, and its answer shown in a list a
// screen reader can read, or the box that says why there is none.
#include <QAccessible>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QtTest>

#include "WindowSuiteBase.h"

using namespace vantrell;
using namespace vantrell::test;

namespace {

QString Text(const std::string& bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

QStringList Rows(const QListWidget& list)
{
    QStringList rows;
    for (int i = 0; i < list.count(); ++i)
        rows << list.item(i)->text();
    return rows;
}

QString AccessibleName(QObject& object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&object);
    return face == nullptr ? QString() : face->text(QAccessible::Name);
}

} // namespace

class WindowCheckTest : public TWindowTest {
    Q_OBJECT

    // Encrypts `names` into "out" through the window; the outputs' paths in list order.
    QList<std::string> RunOn(const QStringList& names)
    {
        QList<std::string> inputs;
        for (const QString& name : names)
            inputs << f->WriteFile(name, "<p>" + name.toUtf8() + "</p>");
        const std::string out = f->MakeFolder("out");
        f->ChooseInputs(inputs);
        f->dialogs.nextFolders = {out};
        f->Action("mnuOperateE1").trigger();
        QList<std::string> outputs;
        for (const QString& name : names)
            outputs << out + "/" + name.toStdString();
        return outputs;
    }

    QDialog* ResultBox() const { return f->window->findChild<QDialog*>(QStringLiteral("frmCheck")); }

private slots:
    void itemClosesTheOperateMenu()
    {
        QStringList names;
        for (const QAction* action : f->Find<QMenu>("mnuOperate1").actions())
            names << action->objectName();
        // Only the existing-files choices, added after it, follow it.
        QCOMPARE(names.mid(names.size() - 4),
                 QStringList({"mnuOperateBar2", "mnuOperateK1", "mnuOperateBar3", "mnuExisting1"}));
        QCOMPARE(f->Action("mnuOperateK1").text(), QStringLiteral("检查页面(&K)"));
    }

    void beforeAnyRunABoxSaysSo()
    {
        f->Action("mnuOperateK1").trigger();
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(f->dialogs.messages[0].owner, f->Owner());
        QCOMPARE(TWindowFixture::Text(f->dialogs.messages[0].text), QStringLiteral("还没有可检查的页面：请先加密或解密文件。"));
        QCOMPARE(f->dialogs.messages[0].icon, form::TIcon::Information);
        QVERIFY(f->dialogs.checkedJobs.empty());
        QCOMPARE(ResultBox(), nullptr);
    }

    void withoutABrowserABoxNamesThePackage()
    {
        RunOn({"a.htm"});
        f->dialogs.messages.clear();
        f->Action("mnuOperateK1").trigger();
        QCOMPARE(f->dialogs.checkedJobs.size(), 1);
        QCOMPARE(f->dialogs.messages.size(), 1);
        QVERIFY(TWindowFixture::Text(f->dialogs.messages[0].text).contains(QStringLiteral("chromium")));
        QCOMPARE(f->dialogs.messages[0].icon, form::TIcon::Error);
        QCOMPARE(ResultBox(), nullptr);
    }

    void resultIsListedUnderItsSummaryAndNamedForScreenReaders()
    {
        const QList<std::string> outputs = RunOn({"b.htm", "a.htm"});
        f->dialogs.nextChecks.push_back({{outputs[0], form::TCheckVerdict::Differs, "text"},
                                            {outputs[1], form::TCheckVerdict::Same, ""}});
        f->Action("mnuOperateK1").trigger();

        QCOMPARE(f->dialogs.checkedJobs.size(), 1);
        const std::vector<TJob>& jobs = f->dialogs.checkedJobs[0];
        QCOMPARE(jobs.size(), std::size_t{2});
        QCOMPARE(jobs[0].output, outputs[0]);
        QCOMPARE(Text(jobs[0].input), f->folder.filePath(QStringLiteral("b.htm")));
        QCOMPARE(jobs[1].output, outputs[1]);

        QDialog* box = ResultBox();
        QVERIFY(box != nullptr);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("检查页面"));
        auto* list = box->findChild<QListWidget*>(QStringLiteral("lstCheck"));
        QVERIFY(list != nullptr);
        QCOMPARE(Rows(*list), QStringList({QStringLiteral("共检查 2 个页面，1 个显示不同，0 个无法比较。"),
                                           Text(outputs[0]) + QStringLiteral(": text"),
                                           Text(outputs[1]) + QStringLiteral(": 显示相同")}));
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(AccessibleName(*list), QStringLiteral("检查结果"));
        QCOMPARE(AccessibleName(*box), QStringLiteral("检查页面"));
        auto* close = box->findChild<QPushButton*>(QStringLiteral("btnCheckClose"));
        QVERIFY(close != nullptr);
        QCOMPARE(AccessibleName(*close), QStringLiteral("关闭(C)"));

        // A second check fills the same box again.
        f->dialogs.nextChecks.push_back({{outputs[0], form::TCheckVerdict::Same, ""},
                                            {outputs[1], form::TCheckVerdict::Same, ""}});
        close->click();
        QVERIFY(!box->isVisible());
        f->Action("mnuOperateK1").trigger();
        QCOMPARE(f->window->findChildren<QDialog*>(QStringLiteral("frmCheck")).size(), 1);
        QVERIFY(box->isVisible());
        QCOMPARE(list->item(0)->text(), QStringLiteral("共检查 2 个页面，0 个显示不同，0 个无法比较。"));
    }
};

QTEST_MAIN(WindowCheckTest)
#include "WindowCheckTest.moc"
