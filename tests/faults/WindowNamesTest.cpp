// SPDX-License-Identifier: MIT
// Awkward file names through the real window: chosen, encrypted, listed, and handed to View and Edit as the same
// bytes. The files are made with POSIX calls so that no Qt text conversion stands between the test and the disk.
#include <sys/stat.h>

#include <QtTest>
#include <filesystem>
#include <string>

#include "AwkwardNames.h"
#include "LineList.h"
#include "PageFile.h"
#include "TempDir.h"
#include "WindowFixture.h"

using namespace vantrell;
using namespace vantrell::test;

class WindowNamesTest : public QObject {
    Q_OBJECT

private slots:
    void awkwardNamesKeepTheirBytesFromTheOpenDialogToTheViewers()
    {
        TWindowFixture f;
        QVERIFY(f.folder.isValid());
        const std::string base = QFile::encodeName(f.folder.path()).toStdString();
        const std::string in = base + "/-in 'd' \"q\" \xE8\xBE\x93\xE5\x85\xA5 \xC4\xE3";
        const std::string out = base + "/-out dir \xE8\xBE\x93\xE5\x87\xBA";
        QCOMPARE(::mkdir(in.c_str(), 0755), 0);
        QCOMPARE(::mkdir(out.c_str(), 0755), 0);
        // QTemporaryDir cannot remove names that are not UTF-8; these go by their bytes.
        const auto cleanUp = qScopeGuard([&] {
            std::error_code ignored;
            std::filesystem::remove_all(in, ignored);
            std::filesystem::remove_all(out, ignored);
        });
        QList<std::string> inputs;
        for (const std::string& name : faults::AwkwardNames) {
            WriteBytes(in + "/" + name, faults::ContentFor(name));
            inputs.push_back(in + "/" + name);
        }

        f.ChooseInputs(inputs);
        QCOMPARE(f.InputList().count(), inputs.size());
        for (int row = 0; row < inputs.size(); ++row)
            QCOMPARE(f.InputList().PathAt(row), inputs[row]);

        f.dialogs.nextFolders = {out};
        f.Action("mnuOperateE1").trigger();
        QVERIFY2(f.dialogs.messages.empty(), "the run reported a failure");

        TFileListBox& output = f.OutputList();
        QCOMPARE(output.count(), inputs.size());
        for (int row = 0; row < output.count(); ++row) {
            const std::string& name = faults::AwkwardNames[static_cast<std::size_t>(row)];
            const std::string written = out + "/" + name;
            QCOMPARE(output.PathAt(row), written);
            QCOMPARE(ReadBytes(written), MakeScriptPageFrom(SplitLines(faults::ContentFor(name))).TextForm());

            output.setCurrentRow(row);
            f.dialogs.launches.clear();
            f.Button("Button3").click();
            f.Button("Button4").click();
            QCOMPARE(f.dialogs.launches.size(), 2);
            QCOMPARE(f.dialogs.launches[0].first, form::TViewer::WebBrowser);
            QCOMPARE(f.dialogs.launches[0].second, written);
            QCOMPARE(f.dialogs.launches[1].first, form::TViewer::TextEditor);
            QCOMPARE(f.dialogs.launches[1].second, written);
        }
    }
};

QTEST_MAIN(WindowNamesTest)
#include "WindowNamesTest.moc"
