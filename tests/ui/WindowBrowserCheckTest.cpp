// SPDX-License-Identifier: MIT
// 检查页面 with the real browser: the window's check of a classic run finds what the browser stage knows, a BOM
// page that loses its text, and passes a plain page. Labelled "browser"; skipped when no browser starts.
#include <QListWidget>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "HeadlessBrowser.h"
#include "QtPlatform.h"
#include "WindowSuiteBase.h"

using namespace vantrell;
using namespace vantrell::test;

class WindowBrowserCheckTest : public TWindowTest {
    Q_OBJECT

private slots:
    void classicRunIsCheckedInTheBrowser()
    {
        std::string whyNot;
        if (!THeadlessBrowser::Start(whyNot))
            QSKIP("no browser starts");
        TQtPlatform real;
        f->dialogs.checker = [&real](const std::vector<TJob>& jobs, const form::TCheckRequest& request) {
            return real.CheckPages(jobs, request);
        };

        const std::string plain = f->WriteFile("plain.htm", "<html><body><p>plain</p></body></html>");
        const std::string bom = f->WriteFile(
            "bom.htm", "\xEF\xBB\xBF<html><head><title>t</title></head><body><p>\xE4\xBD\xA0</p></body></html>");
        const std::string out = f->MakeFolder("out");
        f->ChooseInputs({plain, bom});
        f->dialogs.nextFolders = {out};
        f->Action("mnuOperateE1").trigger();
        f->Action("mnuOperateK1").trigger();

        auto* list = f->window->findChild<QListWidget*>(QStringLiteral("lstCheck"));
        QVERIFY(list != nullptr);
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(), QStringLiteral("共检查 2 个页面，1 个显示不同，0 个无法比较。"));
        QCOMPARE(list->item(1)->text(), QFile::decodeName(QByteArray::fromStdString(out + "/plain.htm")) +
                                            QStringLiteral(": 显示相同"));
        // In the window's own words: the BOM shows as a character, so the text differs.
        QVERIFY2(list->item(2)->text().contains(QStringLiteral("文字不同")), qPrintable(list->item(2)->text()));
    }

    // The check runs with the window's loop going: its box shows the progress, the gauge and panel 1 follow it,
    // a command meanwhile does nothing, and 取消 ends it after the page in hand with the pages done listed.
    void checkCancelledMidwayLeavesTheWindowAnswering()
    {
        std::string whyNot;
        if (!THeadlessBrowser::Start(whyNot))
            QSKIP("no browser starts");
        TQtPlatform real;
        real.SetOwner(f->Owner());
        f->dialogs.checker = [&real](const std::vector<TJob>& jobs, const form::TCheckRequest& request) {
            return real.CheckPages(jobs, request);
        };
        QList<std::string> inputs;
        for (int i = 0; i < 400; ++i)
            inputs << f->WriteFile(QStringLiteral("p%1.htm").arg(i), "<html><body><p>page</p></body></html>");
        f->ChooseInputs(inputs);
        f->dialogs.nextFolders = {f->MakeFolder("out")};
        f->Action("mnuOperateE1").trigger();
        const std::size_t foldersAsked = f->dialogs.folderInstructions.size();

        QString panelMidway;
        int gaugeMidway = -1;
        bool boxShown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = f->window->findChild<QProgressDialog*>(QStringLiteral("frmCheckProgress"));
            if (box == nullptr || !box->isVisible() || box->value() < 1 || boxShown)
                return;
            boxShown = true;
            QCOMPARE(box->windowTitle(), QStringLiteral("检查页面"));
            panelMidway = f->HintPanel();
            gaugeMidway = f->Gauge().State().Progress();
            f->Action("mnuOperateE1").trigger();  // left undone while the check runs
            box->cancel();
        });
        poll.start(10);
        f->Action("mnuOperateK1").trigger();
        poll.stop();

        QVERIFY(boxShown);
        QVERIFY2(panelMidway.startsWith(QStringLiteral("正在检查页面：")), qPrintable(panelMidway));
        QVERIFY2(panelMidway.endsWith(QStringLiteral(" / 400")), qPrintable(panelMidway));
        QVERIFY(gaugeMidway >= 1);
        QCOMPARE(f->dialogs.folderInstructions.size(), foldersAsked);
        auto* list = f->window->findChild<QListWidget*>(QStringLiteral("lstCheck"));
        QVERIFY(list != nullptr);
        const QString summary = list->item(0)->text();
        QVERIFY2(summary.startsWith(QStringLiteral("已取消：共 400 个页面，检查了 ")), qPrintable(summary));
        QVERIFY(list->count() - 1 < 400);
        QCOMPARE(f->Gauge().State().Progress(), 0);
        QCOMPARE(f->HintPanel(), QString());
        // The window takes commands again.
        f->Action("mnuOperateM1").trigger();
        QVERIFY(f->Action("mnuOperateM1").isChecked());
    }

    // After a locked run the check opens each page with the run's password and finds the sound pages the same.
    void lockedRunsCheckFindsNoDifferenceOnSoundPages()
    {
        std::string whyNot;
        if (!THeadlessBrowser::Start(whyNot, {.needOwnNetwork = true}))
            QSKIP("no browser starts cut off from the network");
        TQtPlatform real;
        f->dialogs.checker = [&real](const std::vector<TJob>& jobs, const form::TCheckRequest& request) {
            return real.CheckPages(jobs, request);
        };
        const std::string a = f->WriteFile("a.htm", "<html><head><title>a</title></head><body><p>甲</p></body></html>");
        const std::string b = f->WriteFile("b.htm", "<!DOCTYPE html><html><body><p>b</p></body></html>");
        f->ChooseInputs({a, b});
        f->Action("mnuOperateL1").trigger();
        f->dialogs.nextPasswords = {std::pair{"long enough secret", "long enough secret"}};
        f->dialogs.nextFolders = {f->MakeFolder("out")};
        f->Action("mnuOperateE1").trigger();
        f->Action("mnuOperateK1").trigger();

        auto* list = f->window->findChild<QListWidget*>(QStringLiteral("lstCheck"));
        QVERIFY(list != nullptr);
        QCOMPARE(list->item(0)->text(), QStringLiteral("共检查 2 个页面，0 个显示不同，0 个无法比较。"));
        QVERIFY2(list->item(1)->text().endsWith(QStringLiteral(": 显示相同")), qPrintable(list->item(1)->text()));
        QVERIFY2(list->item(2)->text().endsWith(QStringLiteral(": 显示相同")), qPrintable(list->item(2)->text()));
    }
};

QTEST_MAIN(WindowBrowserCheckTest)
#include "WindowBrowserCheckTest.moc"
