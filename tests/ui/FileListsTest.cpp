// SPDX-License-Identifier: MIT
// The horizontal extent of both file lists and the scroll range that follows it.
#include <QScrollBar>
#include <QtTest>
#include <algorithm>

#include "WindowSuiteBase.h"

using namespace vantrell;
using namespace vantrell::test;

namespace {

// The rule measured afresh: widest entry in the list's font, plus 15; 0 for no entries.
int ExpectedExtent(const TFileListBox& list)
{
    // The tests compare a list's HorizontalExtent() with a fresh measurement of all its rows, and
    // the scroll bar's maximum with that extent less the viewport's width. The input list is
    // filled through ChooseInputs(), the output list by triggering a menu action with the folder
    // answer queued in the fake platform. Extents are compared at once, but scroll ranges are
    // awaited because they settle only as events are processed.
    const QFontMetrics metrics(list.font());
    int widest = 0;
    // The 15 is added per row and not after the loop, which keeps an empty list at 0 instead of
    // 15.
    for (int row = 0; row < list.count(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(list.item(row)->text()) + 15);
    return widest;
}

} // namespace

class FileListsTest : public TWindowTest {
    Q_OBJECT

private slots:
    void inputListFitsItsWidestEntry_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("empty") << QStringList{};
        QTest::newRow("one") << QStringList{"/a.htm"};
        // With the widest entry neither first nor last, an extent taken from either end of the
        // list would be too small.
        QTest::newRow("widest in the middle") << QStringList{"/a.htm", "/a/much/longer/folder/name/b.htm", "/c.htm"};
        QTest::newRow("chinese") << QStringList{"/网页/页面.htm", "/p.htm"};
    }

    void inputListFitsItsWidestEntry()
    {
        QFETCH(QStringList, paths);
        QList<std::string> bytes;
        for (const QString& path : paths)
            bytes << path.toStdString();
        f->ChooseInputs(bytes);
        TFileListBox& list = f->InputList();
        const int expected = ExpectedExtent(list);
        QCOMPARE(list.HorizontalExtent(), expected);
        // Guards the measurement itself: the extent must be 0 exactly when no paths were given, so
        // two wrong zeros cannot pass as equal.
        QCOMPARE(paths.isEmpty(), expected == 0);
    }

    void scrollRangeFollowsTheExtent()
    {
        TFileListBox& list = f->InputList();
        // Long enough to be wider than the viewport, which the check for a maximum above 0 relies
        // on.
        const std::string longPath = "/" + std::string(120, 'w') + ".htm";
        f->ChooseInputs({longPath, "/short.htm"});
        QScrollBar& scroll = *list.horizontalScrollBar();
        // The bar covers what does not fit: an extent of 900 in a viewport 200 wide gives a
        // maximum of 700.
        QTRY_COMPARE(scroll.maximum(), list.HorizontalExtent() - list.viewport()->width());
        QVERIFY(scroll.maximum() > 0);

        // Chosen again with short names only: the extent shrinks with them, and the bar goes.
        f->ChooseInputs({"/a.htm", "/b.htm"});
        QCOMPARE(list.HorizontalExtent(), ExpectedExtent(list));
        QTRY_COMPARE(scroll.maximum(), 0);

        f->ChooseInputs({});
        QCOMPARE(list.HorizontalExtent(), 0);
        QTRY_COMPARE(scroll.maximum(), 0);
    }

    void outputListFitsAfterEveryAppendOverSeveralRuns()
    {
        const std::string out = f->MakeFolder("out");
        const std::string shortName = f->WriteFile("s.htm", "s\r\n");
        const std::string longName = f->WriteFile(QString(60, QLatin1Char('l')) + ".htm", "l\r\n");
        TFileListBox& list = f->OutputList();
        QList<int> extents;
        QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, &list, [&] {
            // Seen at the next append, i.e. after the previous fit.
            extents << list.HorizontalExtent();
        });

        f->ChooseInputs({shortName, longName});
        f->dialogs.nextFolders = {out};
        f->Action("mnuOperateE1").trigger();
        const int afterFirstRun = list.HorizontalExtent();
        QCOMPARE(afterFirstRun, ExpectedExtent(list));

        f->ChooseInputs({shortName});
        f->dialogs.nextFolders = {f->MakeFolder("o")};
        f->Action("mnuOperateE1").trigger();
        QCOMPARE(list.count(), 3);
        // A shorter entry later on keeps the widest one's extent.
        QCOMPARE(list.HorizontalExtent(), afterFirstRun);
        QCOMPARE(extents.size(), 3);
        QCOMPARE(extents[1], QFontMetrics(list.font()).horizontalAdvance(list.item(0)->text()) + 15);
        QCOMPARE(extents[2], afterFirstRun);
    }

    void aNewFontIsMeasuredAfresh()
    {
        TFileListBox& list = f->InputList();
        f->ChooseInputs({"/folder/page.htm"});
        const int before = list.HorizontalExtent();
        QFont bigger = list.font();
        bigger.setPointSize(bigger.pointSize() * 3);
        list.setFont(bigger);
        // The test asks for the fit itself after the font change, so it does not depend on
        // setFont() causing one.
        FitListBoxExtent(list);
        QCOMPARE(list.HorizontalExtent(), ExpectedExtent(list));
        QVERIFY(list.HorizontalExtent() > before);
    }
};

QTEST_MAIN(FileListsTest)
#include "FileListsTest.moc"
