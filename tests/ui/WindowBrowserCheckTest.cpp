// SPDX-License-Identifier: MIT
// 检查页面 with the real browser: the window's check of a classic run finds what the browser stage knows, a BOM
// page that loses its text, and passes a plain page. Labelled "browser"; skipped when no browser starts.
#include <QListWidget>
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
        f->dialogs.checker = [&real](const std::vector<TJob>& jobs) { return real.CheckPages(jobs); };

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
        QVERIFY2(list->item(2)->text().contains(QStringLiteral("text")), qPrintable(list->item(2)->text()));
    }
};

QTEST_MAIN(WindowBrowserCheckTest)
#include "WindowBrowserCheckTest.moc"
