// SPDX-License-Identifier: MIT
// Many files through the real window in one run, then again with every overwrite refused: the lists, the gauge
// and the files stay right. VANTRELL_WINDOW_FILES sets the number (scripts/scale.sh runs 10,000).
#include <QtTest>
#include <cstdlib>
#include <string>

#include "TempDir.h"
#include "WindowFixture.h"

using namespace vantrell;
using namespace vantrell::test;

namespace {

int FileCount()
{
    const char* wanted = std::getenv("VANTRELL_WINDOW_FILES");
    return wanted != nullptr ? std::atoi(wanted) : 300;
}

std::string NameOf(int i) { return "page-" + std::to_string(i) + ".htm"; }

} // namespace

class WindowScaleTest : public QObject {
    Q_OBJECT

private slots:
    void manyFilesTwiceIntoOneFolder()
    {
        const int count = FileCount();
        QVERIFY(count > 0);
        TWindowFixture f;
        QVERIFY(f.folder.isValid());
        const std::string in = f.MakeFolder(QStringLiteral("in"));
        const std::string out = f.MakeFolder(QStringLiteral("out"));
        QList<std::string> inputs;
        for (int i = 0; i < count; ++i) {
            WriteBytes(in + "/" + NameOf(i), "<p>" + std::to_string(i) + "</p>\r\n");
            inputs.push_back(in + "/" + NameOf(i));
        }
        f.ChooseInputs(inputs);
        f.dialogs.nextFolders = {out, out};

        f.Action("mnuOperateE1").trigger();

        QVERIFY(f.dialogs.messages.empty());
        QVERIFY(f.dialogs.questions.empty());
        QCOMPARE(f.dialogs.pauses, std::vector<int>{form::TMainForm::CompletionPauseMs});
        QCOMPARE(f.Gauge().State().Progress(), 0);
        QCOMPARE(f.Gauge().State().MaxValue(), count);
        TFileListBox& output = f.OutputList();
        QCOMPARE(output.count(), count);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(output.PathAt(i), out + "/" + NameOf(i));
            QVERIFY(ReadBytes(out + "/" + NameOf(i)).find("%3Cp%3E" + std::to_string(i) + "%3C%2Fp%3E") !=
                    std::string::npos);
        }

        // The same list again, answering No to every question: every file is kept, yet listed and counted.
        for (int i = 0; i < count; ++i)
            f.dialogs.nextAnswers.push_back(false);
        WriteBytes(out + "/" + NameOf(count / 2), "kept");
        f.Action("mnuOperateE1").trigger();

        QCOMPARE(f.dialogs.questions.size(), count);
        QVERIFY(f.dialogs.messages.empty());
        QCOMPARE(output.count(), 2 * count);
        QCOMPARE(output.PathAt(2 * count - 1), out + "/" + NameOf(count - 1));
        QCOMPARE(ReadBytes(out + "/" + NameOf(count / 2)), std::string("kept"));
        QCOMPARE(f.Gauge().State().Progress(), 0);
    }
};

QTEST_MAIN(WindowScaleTest)
#include "WindowScaleTest.moc"
