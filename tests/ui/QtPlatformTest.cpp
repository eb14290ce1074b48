// SPDX-License-Identifier: MIT
// The real boxes and dialogs, answered by a timer that finds them once they are up.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "QtPlatform.h"
#include "RawText.h"

using namespace vantrell;

namespace {

// Calls `answer` on the first modal widget of type T that shows up, then stops.
template <typename T> class TAnswerer {
public:
    // Polling starts in the constructor, so an answerer has to be built before the platform call
    // it serves: that call blocks in the dialog's own event loop, and the timeouts are delivered
    // there.
    explicit TAnswerer(std::function<void(T&)> answer) : answer_(std::move(answer))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The cast gives null while no modal widget is up or the one on top is of another
            // type, and then the timer simply tries again 20 ms later. This lets answerers for two
            // types wait side by side.
            if (auto* box = qobject_cast<T*>(QApplication::activeModalWidget())) {
                // Stopped before the answer runs, because an answer may spin an event loop of its
                // own, by waiting or by opening a second box, and a further timeout there would
                // answer the same dialog twice.
                timer_.stop();
                answered_ = true;
                answer_(*box);
            }
        });
        timer_.start();
    }
    bool Answered() const { return answered_; }

private:
    std::function<void(T&)> answer_;
    QTimer timer_;
    // Stays false when the call returned without a widget of type T being seen. The tests check it
    // to tell a dialog that was answered from one that never came up.
    bool answered_ = false;
};

// The user's settings folder for this run; nothing may be written into it.
QString configHome;

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last. All of them share one platform object and one owner window.
class QtPlatformTest : public QObject {
    Q_OBJECT
    TQtPlatform platform;
    // A widget member needs the application object to exist first, which is why main builds the
    // application before the test.
    QWidget owner;

private slots:
    void initTestCase()
    {
        owner.show();
        platform.SetOwner(&owner);
    }

    void messageBoxHasOneOkAndTheGivenIcon()
    {
        // The starting values differ from the expected ones, so a box that never appears cannot
        // pass the comparisons below.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        qsizetype buttons = 0;
        // The box's facts are copied out while it is up; the checks run after ShowMessage has
        // returned, when the box can no longer be asked.
        TAnswerer<QMessageBox> answer([&](QMessageBox& box) {
            icon = box.icon();
            title = box.windowTitle();
            text = box.text();
            buttons = box.buttons().size();
            // The click ends the box's event loop and lets ShowMessage return.
            box.button(QMessageBox::Ok)->click();
        });
        platform.ShowMessage("Vantrell", "<b>x</b>", form::TIcon::Error);
        QVERIFY(answer.Answered());
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(title, QStringLiteral("Vantrell"));
        QCOMPARE(text, QStringLiteral("<b>x</b>"));
        QCOMPARE(buttons, 1);
    }

    void yesNoDefaultsToYes_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void yesNoDefaultsToYes()
    {
        QFETCH(bool, yes);
        // Starts false and is set only inside the answer, so the check at the end also proves that
        // the box was seen.
        bool yesIsDefault = false;
        TAnswerer<QMessageBox> answer([&](QMessageBox& box) {
            // Compares button pointers: the default must be the very button that stands for Yes,
            // whichever one is clicked next.
            yesIsDefault = box.defaultButton() == box.button(QMessageBox::Yes);
            box.button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        QCOMPARE(platform.AskYesNo("Vantrell", "q"), yes);
        QVERIFY(yesIsDefault);
    }

    void openDialogShowsTheFilterNamesAsWrittenAndGivesRawPaths()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The name holds non-ASCII letters, a space and an upper-case extension, so the path has
        // to survive the conversion to and from UTF-8 bytes, and the quoting in the name box.
        const QString page = dir.filePath(QStringLiteral("页面 one.HTM"));
        const QString other = dir.filePath(QStringLiteral("two.html"));
        for (const QString& name : {page, other}) {
            QFile file(name);
            // Opening for writing creates an empty file, which is all the dialog needs to find the
            // name.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList shownFilters;
        QStringList preselected;
        TAnswerer<QFileDialog> answer([&](QFileDialog& dialog) {
            // Looks up the type box of Qt's own file dialog by its object name. If it is not
            // found, the list stays empty and the filter comparison fails.
            if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
                for (int i = 0; i < types->count(); ++i)
                    shownFilters << types->itemText(i);
            }
            // Read before anything is typed, so it shows what the second argument of
            // ChooseOpenFiles selected and not the names entered below.
            preselected = dialog.selectedFiles();
            // Typed into the name box, as the user does: selectFile() leaves the box alone once it has the focus,
            // which it may or may not have by now.
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            // Several names go into the box quoted and parted by a space. Without quotes, the
            // space inside the first name could not be told from the space between the two.
            name->setText(QStringLiteral("\"%1\" \"%2\"").arg(QFileInfo(page).fileName(), QFileInfo(other).fileName()));
            // QFileDialog::accept is protected, while QDialog::accept is public and virtual, so
            // the call through the base class still reaches the file dialog's override.
            static_cast<QDialog&>(dialog).accept(); // QFileDialog::accept, as the Open button does
        });
        const std::vector<std::string> chosen =
            platform.ChooseOpenFiles("HTML 文件(*.HTM,*.HTML)|*.HTM;*.HTML|所有文件(*.*)|*.*", page.toStdString());
        QVERIFY(answer.Answered());
        // The filter string is label and pattern pairs parted by bars: four pieces make two
        // entries, and each entry must read exactly as its label, with no pattern added.
        QCOMPARE(shownFilters, (QStringList{"HTML 文件(*.HTM,*.HTML)", "所有文件(*.*)"}));
        QCOMPARE(preselected, QStringList{page});
        QCOMPARE(chosen, (std::vector<std::string>{page.toStdString(), other.toStdString()}));
    }

    // A typed name of a file that is not there is taken; the run reports it later.
    void openDialogTakesATypedNameOfAMissingFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("missing alone") << "missing.htm" << QStringList{"missing.htm"};
        // The quotes belong to the name box's syntax, so the result must be the same path as for
        // the bare name.
        QTest::newRow("missing, quoted") << "\"missing.htm\"" << QStringList{"missing.htm"};
        QTest::newRow("existing still") << "here.htm" << QStringList{"here.htm"};
    }

    void openDialogTakesATypedNameOfAMissingFile()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile here(dir.filePath(QStringLiteral("here.htm")));
        // Only here.htm is created; missing.htm never exists in the folder, which makes the rows
        // differ.
        QVERIFY(here.open(QIODevice::WriteOnly));
        bool refused = false;
        // Qt's own check answers with a box; closing it leaves the dialog open, which is then cancelled.
        TAnswerer<QMessageBox> refusal([&](QMessageBox& box) {
            refused = true;
            box.accept();
        });
        // Both answerers wait at once. If accept() below opens a message box, it blocks inside
        // this answer, and the other answerer's timer closes that box from the nested event loop.
        TAnswerer<QFileDialog> answer([&](QFileDialog& dialog) {
            // The typed names are relative, so the dialog must stand in the temporary folder for
            // them to resolve to the expected paths.
            dialog.setDirectory(dir.path());
            // Typed into the name box, as the user does.
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            name->setText(typed);
            static_cast<QDialog&>(dialog).accept(); // QFileDialog::accept, as the Open button does
            // A refused name leaves the dialog open after accept(). Rejecting it lets
            // ChooseOpenFiles return, so the test fails on its checks instead of waiting for ever.
            if (dialog.isVisible())
                dialog.reject();
        });
        const std::vector<std::string> chosen = platform.ChooseOpenFiles("All|*.*", {});
        QVERIFY(answer.Answered());
        QVERIFY(!refused);
        // Turns the expected names into full paths; here.htm becomes the temporary folder's path
        // followed by /here.htm.
        std::vector<std::string> paths;
        for (const QString& name : expected)
            paths.push_back(dir.filePath(name).toStdString());
        QCOMPARE(chosen, paths);
    }

    void folderChooserForInputsTakesSeveralFolders()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("one")) && QDir(dir.path()).mkdir(QStringLiteral("two")));
        QString title;
        TAnswerer<QFileDialog> answer([&](QFileDialog& dialog) {
            title = dialog.windowTitle();
            dialog.setDirectory(dir.path());
            // Both rows selected in the list, as a click and a Ctrl+click do once the folder is read.
            auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
            QVERIFY(list != nullptr);
            // Qt's file system model reads a folder in the background, so the rows arrive later.
            // This keeps the event loop running until both are there; selecting earlier would find
            // no index to select.
            QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
            // The first row is selected through the selection model, and the Ctrl+click then adds
            // the second. A plain click would replace the selection and leave one folder.
            list->selectionModel()->select(list->model()->index(0, 0, list->rootIndex()),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // Item views take mouse events on their viewport, and visualRect is in viewport
            // coordinates, so the centre of the row's rectangle can be clicked as it is.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              list->visualRect(list->model()->index(1, 0, list->rootIndex())).center());
            static_cast<QDialog&>(dialog).accept(); // QFileDialog::accept, as the Open button does
            // If accept() did not close the dialog, it is cancelled so that ChooseFolders returns
            // and the checks report the failure.
            if (dialog.isVisible())
                dialog.reject();
        });
        const std::vector<std::string> chosen = platform.ChooseFolders("请选择要加密解密的文件夹：");
        QVERIFY(answer.Answered());
        QCOMPARE(title, QStringLiteral("请选择要加密解密的文件夹："));
        QCOMPARE(chosen, (std::vector<std::string>{dir.filePath(QStringLiteral("one")).toStdString(),
                                                   dir.filePath(QStringLiteral("two")).toStdString()}));
    }

    // Masked fields named for screen readers, two on Encrypt and one on Decrypt; Cancel gives nothing.
    void passwordDialogMasksItsFieldsAndGivesWhatWasTyped()
    {
        // The first pass asks as Encrypt does, with two fields, and the second as Decrypt does,
        // with one.
        for (const bool twice : {true, false}) {
            QStringList names;
            TAnswerer<QDialog> answer([&](QDialog& dialog) {
                const QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>();
                for (QLineEdit* field : fields) {
                    QCOMPARE(field->echoMode(), QLineEdit::Password);
                    names << field->accessibleName();
                    // The name was added just before, so the size numbers the field: the first
                    // gets the text ending in 1 and the second the one ending in 2. A swap of
                    // password and repeat would show in the checks.
                    field->setText(QStringLiteral("密码 ") + QString::number(names.size()));
                }
                dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            });
            const auto typed = platform.AskPassword(twice);
            QVERIFY(answer.Answered());
            QVERIFY(typed.has_value());
            QCOMPARE(std::string(typed->password.View()), std::string("密码 1"));
            // With a single field there is nothing to repeat, and the second value must come back
            // empty, not as a copy of the first.
            QCOMPARE(std::string(typed->repeat.View()), std::string(twice ? "密码 2" : ""));
            QCOMPARE(names, twice ? QStringList({"密码", "再次输入密码"}) : QStringList({"密码"}));
        }
        TAnswerer<QDialog> cancel([](QDialog& dialog) {
            // Something is typed before Cancel, so the empty result comes from the button and not
            // from an empty field.
            dialog.findChild<QLineEdit*>()->setText(QStringLiteral("typed"));
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        QVERIFY(!platform.AskPassword(true).has_value());
        QVERIFY(cancel.Answered());
    }

    void cancelledDialogsGiveNothing()
    {
        TAnswerer<QFileDialog> cancelFiles([](QFileDialog& dialog) { dialog.reject(); });
        QVERIFY(platform.ChooseOpenFiles("All|*.*", {}).empty());
        // The first answerer is still in scope but stopped its timer when it answered, so it does
        // not compete for this dialog.
        TAnswerer<QFileDialog> cancelFolder([](QFileDialog& dialog) { dialog.reject(); });
        QCOMPARE(platform.ChooseFolder("请选择保存目录：", {}), std::string());
    }

    void folderChooserShowsItsInstructionAndGivesTheFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString title;
        // The title is read before the dialog closes; the instruction passed to ChooseFolder has
        // to appear there.
        TAnswerer<QFileDialog> answer([&](QFileDialog& dialog) {
            title = dialog.windowTitle();
            // With nothing typed, the folder shown is the one chosen.
            dialog.setDirectory(dir.path());
            dialog.selectFile(QString());
            static_cast<QDialog&>(dialog).accept(); // QFileDialog::accept, as the Open button does
        });
        const std::string chosen = platform.ChooseFolder("请选择保存目录：", {});
        QCOMPARE(QString::fromStdString(chosen), dir.path());
        QCOMPARE(title, QStringLiteral("请选择保存目录："));
    }

    void dialogsStartWhereTheyAlwaysDoNotWhereOneWasLast()
    {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        // The first dialog is confirmed in another folder on purpose. Qt's file dialog remembers
        // the last folder visited, and the two dialogs that follow must not start there.
        TAnswerer<QFileDialog> pick([&](QFileDialog& dialog) {
            dialog.setDirectory(elsewhere.path());
            dialog.selectFile(QString());
            static_cast<QDialog&>(dialog).accept();
        });
        QCOMPARE(QString::fromStdString(platform.ChooseFolder("x", {})), elsewhere.path());

        QString openStartedIn;
        TAnswerer<QFileDialog> open([&](QFileDialog& dialog) {
            openStartedIn = dialog.directory().absolutePath();
            dialog.reject();
        });
        platform.ChooseOpenFiles("All|*.*", {});
        // The two kinds start in different places: opening files in the current folder, and
        // choosing a folder without a last one at home.
        QCOMPARE(openStartedIn, QDir::currentPath());

        QString folderStartedIn;
        TAnswerer<QFileDialog> folder([&](QFileDialog& dialog) {
            folderStartedIn = dialog.directory().absolutePath();
            dialog.reject();
        });
        platform.ChooseFolder("x", {});
        QCOMPARE(folderStartedIn, QDir::homePath());
    }

    void folderChooserOpensAtTheLastFolderAndCanMakeANewOne()
    {
        QTemporaryDir last;
        QVERIFY(last.isValid());
        QString startedIn;
        bool canMakeFolder = false;
        TAnswerer<QFileDialog> look([&](QFileDialog& dialog) {
            startedIn = dialog.directory().absolutePath();
            // The button must be both visible and enabled at the moment the dialog is shown; one
            // that merely exists does not count.
            for (QToolButton* button : dialog.findChildren<QToolButton*>())
                canMakeFolder = canMakeFolder || (button->objectName() == QStringLiteral("newFolderButton") &&
                                                  button->isVisible() && button->isEnabled());
            dialog.reject();
        });
        platform.ChooseFolder("请选择保存目录：", TextToBytes(last.path()));
        QCOMPARE(startedIn, last.path());
        QVERIFY(canMakeFolder);

        // A last folder removed since opens at home, as a first choice does.
        const std::string gone = TextToBytes(last.path()) + "/gone";
        TAnswerer<QFileDialog> again([&](QFileDialog& dialog) {
            startedIn = dialog.directory().absolutePath();
            dialog.reject();
        });
        platform.ChooseFolder("请选择保存目录：", gone);
        // The variable still held the last folder from the first dialog, so a second dialog that
        // never came up would fail here too.
        QCOMPARE(startedIn, QDir::homePath());
    }

    // Runs last: by now every kind of dialog has been shown, confirmed and cancelled.
    void cleanupTestCase()
    {
        // Hidden entries are counted as well, so even a dot file written by a dialog fails the
        // run.
        QCOMPARE(QDir(configHome).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        // Qt keeps its file dialog state in the user settings of this organisation name, so any
        // key here means a dialog saved its history or layout.
        QCOMPARE(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).allKeys(), QStringList());
    }
};

// A main of its own instead of QTEST_MAIN, because the settings folder has to be redirected before
// the application object exists and before any settings are read.
int main(int argc, char* argv[])
{
    // Declared first and so destroyed last: the folder outlives the application and the test, and
    // is removed only after both are gone.
    QTemporaryDir config;
    configHome = config.path();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));
    QApplication app(argc, argv);
    QtPlatformTest test;
    // The number of failed checks becomes the exit code, so zero means that all passed.
    return QTest::qExec(&test, argc, argv);
}
#include "QtPlatformTest.moc"
