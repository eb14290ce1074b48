// SPDX-License-Identifier: MIT
// Encrypt and Decrypt driven through the real window: the batch flow with the window as its host.
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>
#include <stdexcept>

#include "BatchRun.h"
#include "ModernPage.h"
#include "PageFile.h"
#include "ScriptPage.h"
#include "WindowSuiteBase.h"

using namespace vantrell;
using namespace vantrell::test;

namespace {

// A string view need not end in a NUL, so the length is passed along. The bytes are read as UTF-8.
QString Text(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Each spy entry is the argument list of one signal, so the first argument of each, in order,
// gives the figures the gauge went through, such as 1, 2, 3, 0.
QList<int> Values(const QSignalSpy& spy)
{
    QList<int> values;
    for (const QList<QVariant>& call : spy)
        values.push_back(call.at(0).toInt());
    return values;
}

// The paths in row order, so comparing the result checks the order of the entries as well as their
// presence.
QStringList Entries(const TFileListBox& list)
{
    QStringList entries;
    for (int row = 0; row < list.count(); ++row)
        entries << Text(list.PathAt(row));
    return entries;
}

// Counts the gauge's paint events, to tell a repaint during the run from one left for the event loop.
class TPaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the gauge still paints itself while being counted.
        return false;
    }
};

} // namespace

class WindowBatchTest : public TWindowTest {
    Q_OBJECT

private slots:
    void encryptsThreeFilesWithTheGaugeSteppingAndReturningToZero()
    {
        const std::string a = f->WriteFile("a.htm", "<p>one</p>\r\n");
        const std::string b = f->WriteFile("b.htm", "<p>two</p>\r\n");
        const std::string c = f->WriteFile("c.htm", "<p>three</p>\r\n");
        const std::string out = f->MakeFolder("out");
        f->ChooseInputs({a, b, c});
        // The scripted dialogs give this folder when the run asks where to save; no real dialog
        // opens in this suite's runs.
        f->dialogs.nextFolders = {out};

        TGaugeBar& gauge = f->Gauge();
        TPaintCounter counter;
        gauge.installEventFilter(&counter);
        QSignalSpy steps(&gauge, &TGaugeBar::ProgressChanged);
        QList<int> paintsAtStep;
        // Notes how many paints had happened at each change of the figure. Comparing neighbouring
        // notes then tells whether a paint fell between two changes.
        connect(&gauge, &TGaugeBar::ProgressChanged, this, [&] { paintsAtStep << counter.paints; });
        // Minus one is not a figure the checks accept, so a run that skips the pause fails below.
        int progressInPause = -1;
        int maxInPause = -1;
        // The pause comes after the last file and before the gauge goes back to zero, which makes
        // it the only place where the full gauge can be read.
        f->dialogs.onPause = [&] {
            progressInPause = gauge.State().Progress();
            maxInPause = gauge.State().MaxValue();
        };

        f->Action("mnuOperateE1").trigger();

        // Three files, but the folder is asked for once.
        QCOMPARE(f->dialogs.folderInstructions, std::vector<std::string>{"请选择保存目录："});
        QCOMPARE(Values(steps), (QList<int>{1, 2, 3, 0}));
        QCOMPARE(progressInPause, 3);
        QCOMPARE(maxInPause, 3);
        QCOMPARE(f->dialogs.pauses, std::vector<int>{form::TMainForm::CompletionPauseMs});
        QCOMPARE(gauge.State().Progress(), 0);
        // The run never returns to the event loop, so each shown step must have been painted on the spot.
        QCOMPARE(paintsAtStep.size(), 4);
        // Four changes give three comparisons: from 1 to 2, from 2 to 3 and from 3 to 0. Each
        // needs at least one more paint than the change before it.
        for (int i = 1; i < paintsAtStep.size(); ++i)
            QVERIFY2(paintsAtStep[i] > paintsAtStep[i - 1], "the gauge did not repaint when its figure changed");
        QVERIFY(f->dialogs.messages.empty());

        const QStringList expected{Text(out + "/a.htm"), Text(out + "/b.htm"), Text(out + "/c.htm")};
        QCOMPARE(Entries(f->OutputList()), expected);
        // The prefix marks a script page, so this shows that the files were really converted and
        // not just listed.
        for (const QString& path : expected)
            QVERIFY(TWindowFixture::ReadFile(path.toStdString()).startsWith(QByteArray(PagePrefix.data())));
    }

    void decryptGivesBackWhatEncryptWasGiven()
    {
        // The high bytes are not valid UTF-8, so the page is held and compared as bytes; going
        // through a QString would alter them. The percent sign and the line ends have to survive
        // the escaping too.
        const QByteArray original = "<html>\r\n<b>\xC4\xE3\xBA\xC3 & 100%</b>\r\n</html>\r\n";
        const std::string page = f->WriteFile("page.htm", original);
        const std::string encrypted = f->MakeFolder("encrypted");
        const std::string restored = f->MakeFolder("restored");

        f->ChooseInputs({page});
        // Each direction gets its own folder, so neither run meets an existing file of the same
        // name and no overwrite question comes up.
        f->dialogs.nextFolders = {encrypted};
        f->Button("Button1").click();
        const QByteArray script = TWindowFixture::ReadFile(encrypted + "/page.htm");
        QVERIFY(script.startsWith(QByteArray(PagePrefix.data())));
        // The tag must not be readable in the result; a page that merely had the prefix put in
        // front would fail here.
        QVERIFY(!script.contains("<b>"));

        // The output of the first run is the input of the second, so the last comparison covers
        // the whole round trip.
        f->ChooseInputs({encrypted + "/page.htm"});
        f->dialogs.nextFolders = {restored};
        f->Button("Button2").click();
        QCOMPARE(TWindowFixture::ReadFile(restored + "/page.htm"), original);
        QVERIFY(f->dialogs.messages.empty());
    }

    // The item follows the first release's items of 操作 (only the page check and the existing-files choices come after it), off at start; checked, Encrypt keeps every byte and Decrypt gives them back.
    void modernLayoutItemComesLastAndKeepsEveryByte()
    {
        const QMenu& operate = f->Find<QMenu>("mnuOperate1");
        QStringList names;
        for (const QAction* action : operate.actions())
            names << action->objectName();
        // Separators have object names too and are part of the list, so the grouping of the items
        // is pinned along with their order.
        QCOMPARE(names,
                 QStringList({"mnuOperateE1", "mnuOperateU1", "mnuOperateBar1", "mnuOperateM1", "mnuCharset1", "mnuOperateL1",
                              "mnuOperateBar2", "mnuOperateK1", "mnuOperateBar3", "mnuExisting1"}));
        QAction& modern = f->Action("mnuOperateM1");
        QVERIFY(modern.isCheckable());
        QVERIFY(!modern.isChecked());
        QCOMPARE(modern.text(), QStringLiteral("新式页面(&M)"));
        QVERIFY(modern.shortcut().isEmpty());
        QCOMPARE(f->Action("mnuOperateE1").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
        QCOMPARE(f->Action("mnuOperateU1").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));

        // The length is given because the text has a NUL in it and would otherwise be cut there.
        // The literal has 29 characters, so 30 takes in its closing NUL as well: the page has one
        // NUL inside and one at the end.
        const QByteArray original("<!DOCTYPE html>\n<p>\xC4\xE3 a\0b</p>", 30);
        const std::string page = f->WriteFile("page.htm", original);
        const std::string encrypted = f->MakeFolder("encrypted");
        const std::string restored = f->MakeFolder("restored");
        // Triggering a checkable action toggles it, so this switches the layout on, and the second
        // trigger further down switches it off again.
        modern.trigger();
        QVERIFY(modern.isChecked());
        f->ChooseInputs({page});
        f->dialogs.nextFolders = {encrypted};
        f->Button("Button1").click();
        const QByteArray script = TWindowFixture::ReadFile(encrypted + "/page.htm");
        // The page declares no set and is not UTF-8: the set the window takes it for is declared in front.
        QVERIFY(script.startsWith("<!DOCTYPE html><META charset=\"gbk\">" + QByteArray(ModernPrefix.data())));

        // Decrypt needs no choice: the page says which layout it is in.
        modern.trigger();
        f->ChooseInputs({encrypted + "/page.htm"});
        f->dialogs.nextFolders = {restored};
        f->Button("Button2").click();
        // Both NUL bytes and the bare line feed must come back; the comparison covers the length
        // as well as the content.
        QCOMPARE(TWindowFixture::ReadFile(restored + "/page.htm"), original);
        QVERIFY(f->dialogs.messages.empty());
    }

    // The locked layout's check excludes the modern one's; Encrypt asks for the password twice in the dialog,
    // Decrypt once for pages of one run, and the pages come back byte for byte.
    void lockedLayoutAsksForThePasswordAndRoundTrips()
    {
        QAction& modern = f->Action("mnuOperateM1");
        QAction& locked = f->Action("mnuOperateL1");
        QVERIFY(locked.isCheckable());
        QVERIFY(!locked.isChecked());
        // The modern layout is checked first, so that choosing the locked one has something to
        // switch off.
        modern.trigger();
        locked.trigger();
        QVERIFY(locked.isChecked());
        QVERIFY(!modern.isChecked());

        const QByteArray first("<html><title>\xC4\xE3</title><p>first words</p></html>\r\n");
        // Here the length of 20 is exactly the text with its inner NUL: 3 for the opening tag, 12
        // for the words, 1 for the NUL and 4 for the closing tag.
        const QByteArray second("<p>second words\0</p>", 20);
        const std::string a = f->WriteFile("a.htm", first);
        const std::string b = f->WriteFile("b.htm", second);
        const std::string encrypted = f->MakeFolder("encrypted");
        const std::string restored = f->MakeFolder("restored");
        f->ChooseInputs({a, b});
        f->dialogs.nextFolders = {encrypted};
        // The pair is what the two fields of the dialog would give: the password and its repeat,
        // equal here so that Encrypt accepts them.
        f->dialogs.nextPasswords = {std::pair<std::string, std::string>("口令 one", "口令 one")};
        f->Button("Button1").click();
        // One entry for each time the dialog was asked for, true when it wanted the password
        // twice. Two pages in one run still ask only once.
        QCOMPARE(f->dialogs.passwordAsks, std::vector<bool>({true}));
        QVERIFY(f->dialogs.messages.empty());
        QVERIFY(!TWindowFixture::ReadFile(encrypted + "/a.htm").contains("first words"));

        f->ChooseInputs({encrypted + "/a.htm", encrypted + "/b.htm"});
        f->dialogs.nextFolders = {restored};
        // Decrypt asks with a single field, so the repeat is empty and must not be taken for a
        // mismatch.
        f->dialogs.nextPasswords = {std::pair<std::string, std::string>("口令 one", "")};
        f->Button("Button2").click();
        // The record keeps growing over both runs: true from Encrypt, then false from Decrypt.
        QCOMPARE(f->dialogs.passwordAsks, std::vector<bool>({true, false}));
        QCOMPARE(TWindowFixture::ReadFile(restored + "/a.htm"), first);
        QCOMPARE(TWindowFixture::ReadFile(restored + "/b.htm"), second);
        QVERIFY(f->dialogs.messages.empty());

        // Unchecked again, the run is classic and asks nothing.
        locked.trigger();
        // Taking the check off the locked layout does not bring the modern one back, although it
        // was checked before; both are off.
        QVERIFY(!locked.isChecked() && !modern.isChecked());
    }

    // The set of pages that declare none: GBK at start, one choice at a time, and the choice reaches Encrypt.
    // "\xA4@" is one GBK character, kept whole; in Shift_JIS it is a katakana and a sign, escaped as usual.
    void charsetMenuChoosesTheSetOfUndeclaredPages()
    {
        const QMenu& charsets = f->Find<QMenu>("mnuCharset1");
        QStringList names;
        for (const QAction* action : charsets.actions()) {
            names << action->objectName();
            QVERIFY(action->isCheckable());
        }
        QCOMPARE(names, QStringList({"mnuCharsetG1", "mnuCharsetB1", "mnuCharsetS1", "mnuCharsetN1"}));
        QVERIFY(f->Action("mnuCharsetG1").isChecked());

        const std::string page = f->WriteFile("page.htm", QByteArray("\xA4@"));
        // Runs Encrypt on the same page into a folder of its own and gives back the written bytes.
        // A shared folder would raise the overwrite question on the second call.
        const auto encrypt = [&](const char* folder) {
            const std::string out = f->MakeFolder(folder);
            f->ChooseInputs({page});
            f->dialogs.nextFolders = {out};
            f->Button("Button1").click();
            return TWindowFixture::ReadFile(out + "/page.htm");
        };
        // The input has no line break, yet the expected page carries an escaped one, %0D%0A, after
        // the text: Encrypt ends the line itself.
        const QByteArray whole = QByteArray(PagePrefix.data()) + "\xA4@%0D%0A" + PageSuffix.data() + "\r\n";
        QCOMPARE(encrypt("gbk"), whole);

        f->Action("mnuCharsetS1").trigger();
        QVERIFY(!f->Action("mnuCharsetG1").isChecked());
        // Now the two bytes are separate characters: the first stays as it is and the @, which is
        // 0x40, is escaped to %40. Only the chosen set differs from the run above.
        QCOMPARE(encrypt("sjis"), QByteArray(PagePrefix.data()) + "\xA4%40%0D%0A" + PageSuffix.data() + "\r\n");
        QVERIFY(f->dialogs.messages.empty());
    }

    void overwriteQuestion_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes replaces the file") << true;
        QTest::newRow("No leaves the file") << false;
    }

    void overwriteQuestion()
    {
        QFETCH(bool, yes);
        const std::string input = f->WriteFile("page.htm", "<p>new</p>\r\n");
        const std::string out = f->MakeFolder("out");
        const std::string existing = out + "/page.htm";
        const QByteArray old = "old content\r\n";
        {
            // The inner scope closes the file before the run starts, so the old content is on disk
            // when Encrypt finds it.
            QFile file(Text(existing));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        f->ChooseInputs({input});
        f->dialogs.nextFolders = {out};
        // Sets the reply to the overwrite question in advance, since the run asks it in the middle
        // of its work.
        f->dialogs.SetNextAnswer(yes);
        QSignalSpy steps(&f->Gauge(), &TGaugeBar::ProgressChanged);

        f->Action("mnuOperateE1").trigger();

        // One file in the way means one question, whichever answer is given.
        QCOMPARE(f->dialogs.questions.size(), 1);
        QCOMPARE(TWindowFixture::Text(f->dialogs.questions[0].caption), QStringLiteral("Vantrell"));
        // The form's question (its wording is the form suite's to pin) reaches this window's box.
        QCOMPARE(f->dialogs.questions[0].text, form::TMainForm::OverwriteQuestion(existing));
        QCOMPARE(f->dialogs.questions[0].owner, f->Owner());
        const QByteArray now = TWindowFixture::ReadFile(existing);
        // Yes must leave a script page in the old file's place, and No must leave the old bytes
        // untouched.
        if (yes)
            QVERIFY(now.startsWith(QByteArray(PagePrefix.data())));
        else
            QCOMPARE(now, old);
        // Either way the file counts as processed.
        QCOMPARE(Entries(f->OutputList()), QStringList{Text(existing)});
        // One file gives one step and then the return to zero, also when the answer was No and
        // nothing was written.
        QCOMPARE(Values(steps), (QList<int>{1, 0}));
    }

    void preconditionMessages_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("withInput");
        QTest::addColumn<QString>("message");
        QTest::newRow("encrypt, empty list") << "mnuOperateE1" << false << Text(EncryptEmptyListMessage);
        QTest::newRow("decrypt, empty list") << "mnuOperateU1" << false << Text(DecryptEmptyListMessage);
        QTest::newRow("encrypt, no folder") << "mnuOperateE1" << true << Text(NoOutputDirMessage);
        QTest::newRow("decrypt, no folder") << "mnuOperateU1" << true << Text(NoOutputDirMessage);
    }

    void preconditionMessages()
    {
        QFETCH(QString, command);
        QFETCH(bool, withInput);
        QFETCH(QString, message);
        // With input the run gets as far as asking for the folder. No folder was set for the
        // scripted dialogs, so that question comes back empty and leads to the other message.
        if (withInput)
            f->ChooseInputs({f->WriteFile("page.htm", "<p>x</p>\r\n")});
        QSignalSpy steps(&f->Gauge(), &TGaugeBar::ProgressChanged);

        f->Action(command.toLatin1().constData()).trigger();

        QCOMPARE(f->dialogs.messages.size(), 1);
        const TScriptedDialogs::TMessage& shown = f->dialogs.messages[0];
        QCOMPARE(TWindowFixture::Text(shown.text), message);
        QCOMPARE(TWindowFixture::Text(shown.caption), QStringLiteral("Vantrell"));
        QCOMPARE(shown.icon, form::TIcon::Question);
        QCOMPARE(shown.owner, f->Owner());
        // The empty list is found before the folder is asked for, so only the rows with input show
        // the instruction.
        QCOMPARE(f->dialogs.folderInstructions.size(), withInput ? 1 : 0);
        // A run sets the maximum to its number of files, so 100 instead of 1 shows that it stopped
        // before the gauge was touched.
        QCOMPARE(f->Gauge().State().MaxValue(), 100);
        QVERIFY(steps.isEmpty());
        QCOMPARE(f->OutputList().count(), 0);
        QVERIFY(f->dialogs.pauses.empty());
    }

    // A file the page operations must not take is the usual failure report; nothing is written for it, not even
    // in its own folder after Yes.
    void misusedFileIsReportedAndLeftAsItWas_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("tail");
        // Added messages, so worded in Chinese in the window.
        QTest::newRow("decrypt, plain page") << "mnuOperateU1" << QByteArray("<p>hello world</p>\r\n")
                                             << " 不是脚本页面。";
        // The length of 8 is needed because of the NUL bytes: two bytes of mark, then three
        // characters of two bytes each.
        QTest::newRow("encrypt, UTF-16") << "mnuOperateE1" << QByteArray("\xFF\xFE<\0p\0>\0", 8)
                                         << " 是 UTF-16 编码的文本：经典页面会丢失第一个 NUL 字节之后的全部内容。";
        // Encrypting a script page again would leave its original nowhere.
        const std::string classic = MakeScriptPageFrom(SplitLines("<p>hello</p>")).TextForm();
        QTest::newRow("encrypt, classic page") << "mnuOperateE1" << QByteArray::fromStdString(classic)
                                               << " 已经是脚本页面。";
        const std::string modern = MakeModernPage("<p>hello</p>", FindPageCharset("<p>hello</p>"));
        QTest::newRow("encrypt, modern page") << "mnuOperateE1" << QByteArray::fromStdString(modern)
                                              << " 已经是脚本页面。";
    }

    void misusedFileIsReportedAndLeftAsItWas()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, tail);
        const std::string file = f->WriteFile("page.htm", bytes);
        f->ChooseInputs({file});
        // The folder chosen is the one that holds the input, so the output path would be the input
        // file itself. A file written before the check would destroy the original.
        f->dialogs.nextFolders = {f->folder.path().toStdString()};
        f->Action(command.toLatin1().constData()).trigger();

        QCOMPARE(f->dialogs.messages.size(), 1);
        // The report names the file by its full path, and the row's tail gives the reason.
        QCOMPARE(TWindowFixture::Text(f->dialogs.messages[0].text), "文件 " + Text(file) + tail);
        QCOMPARE(f->dialogs.messages[0].icon, form::TIcon::Error);
        // The command was refused, so the file must hold the same bytes as before, and it does not
        // appear in the output list either.
        QCOMPARE(TWindowFixture::ReadFile(file), bytes);
        QVERIFY(Entries(f->OutputList()).isEmpty());
    }

    void failureShowsTheReportAndLeavesTheGaugeWhereItStood_data()
    {
        QTest::addColumn<bool>("inputMissing");
        QTest::newRow("input file gone") << true;
        QTest::newRow("folder in the output's place") << false;
    }

    void failureShowsTheReportAndLeavesTheGaugeWhereItStood()
    {
        QFETCH(bool, inputMissing);
        const std::string first = f->WriteFile("first.htm", "<p>1</p>\r\n");
        const std::string second = f->WriteFile("second.htm", "<p>2</p>\r\n");
        const std::string third = f->WriteFile("third.htm", "<p>3</p>\r\n");
        const std::string out = f->MakeFolder("out");
        f->ChooseInputs({first, second, third});
        f->dialogs.nextFolders = {out};
        std::string expected;
        if (inputMissing) {
            // Removed after it was chosen, so the list still holds the path and the failure comes
            // only when the run reaches the second file.
            QVERIFY(QFile::remove(Text(second)));
            expected = FailureReportText("Cannot open file " + second);
        } else {
            // A folder already has the output's name, so the input can be read but the output file
            // cannot be created. This is the other place where a file can fail.
            f->MakeFolder("out/second.htm");
            expected = FailureReportText("Cannot create file " + out + "/second.htm");
        }

        f->Action("mnuOperateE1").trigger();

        QCOMPARE(f->dialogs.messages.size(), 1);
        const TScriptedDialogs::TMessage& report = f->dialogs.messages[0];
        QCOMPARE(TWindowFixture::Text(report.text), Text(expected));
        QCOMPARE(TWindowFixture::Text(report.caption), QStringLiteral("Vantrell"));
        QCOMPARE(report.icon, form::TIcon::Error);
        // Only the file finished before the failure is listed.
        QCOMPARE(Entries(f->OutputList()), QStringList{Text(out + "/first.htm")});
        // One of three files was done, and the gauge stays at that figure: a failed run neither
        // pauses nor goes back to zero.
        QCOMPARE(f->Gauge().State().Progress(), 1);
        QCOMPARE(f->Gauge().State().MaxValue(), 3);
        QVERIFY(f->dialogs.pauses.empty());
        // The run stops at the first failure; the third file is sound but is not tried.
        QVERIFY(!QFile::exists(Text(out + "/third.htm")));

        // The window goes on, and the next run counts on from where the gauge stood.
        QVERIFY(f->window->isVisible());
        f->ChooseInputs({first, third});
        // A new folder, because first.htm already stands in the first one and would raise the
        // overwrite question.
        f->dialogs.nextFolders = {f->MakeFolder("again")};
        QSignalSpy steps(&f->Gauge(), &TGaugeBar::ProgressChanged);
        f->Action("mnuOperateE1").trigger();
        // The gauge starts this run at 1, so the first change shown is 2. Two files are processed,
        // but only that one step is signalled before the return to zero.
        QCOMPARE(Values(steps), (QList<int>{2, 0}));
        // The one message is still the report of the failed run; the second run added none.
        QCOMPARE(f->dialogs.messages.size(), 1);
    }

    void anyOtherExceptionIsReportedToo()
    {
        // The run needs an input to get past the check for an empty list and reach the folder
        // question, where the exception is thrown.
        f->ChooseInputs({f->WriteFile("page.htm", "<p>x</p>\r\n")});
        f->dialogs.onChooseFolder = [] { throw std::runtime_error("out of luck"); };

        f->Action("mnuOperateU1").trigger();

        QCOMPARE(f->dialogs.messages.size(), 1);
        // The report is the exception's own text with a full stop added.
        QCOMPARE(TWindowFixture::Text(f->dialogs.messages[0].text), QStringLiteral("out of luck."));
        QCOMPARE(f->dialogs.messages[0].icon, form::TIcon::Error);
        // The exception was caught on its way out of the command, so the window stays open.
        QVERIFY(f->window->isVisible());
    }
};

QTEST_MAIN(WindowBatchTest)
#include "WindowBatchTest.moc"
