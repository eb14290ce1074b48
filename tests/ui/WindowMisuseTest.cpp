// SPDX-License-Identifier: MIT
// Misuse through the real window: what stands at an output path and what a replaced file keeps.
#include <QtTest>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>

#include "ScriptPage.h"
#include "WindowSuiteBase.h"

using namespace vantrell;
using namespace vantrell::test;

namespace {

using TMake = std::function<void(const std::string& path, const std::string& folder)>;

// Paths are UTF-8 bytes, while the fake platform records messages as QString; this brings an
// expected text into the form in which they are compared.
QString Text(const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// Type, inode and link text of what stands at `path`, to show it was left exactly in place.
std::string Identity(const std::string& path)
{
    struct stat info {};
    // lstat describes the link itself where stat would follow it, so a dangling link still has an
    // identity and isn't reported as absent.
    if (::lstat(path.c_str(), &info) != 0)
        return "absent";
    // A folder with inode 77 gives "16384:77", 16384 being S_IFDIR in decimal. A thing that was
    // deleted and made anew would normally differ in its inode.
    std::string id = std::to_string(info.st_mode & S_IFMT) + ":" + std::to_string(info.st_ino);
    char target[4096];
    // readlink fails with -1 on anything but a link, and then no target is added. It doesn't
    // terminate the text it writes, so the string is built from the returned length.
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length > 0)
        id += "->" + std::string(target, static_cast<std::size_t>(length));
    return id;
}

void MakeSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than sun_path so that a zero byte remains after it; the address was
    // zero-initialised, and the copy below adds no terminator.
    if (fd < 0 || path.size() >= sizeof address.sun_path)
        qFatal("cannot make a socket");
    path.copy(address.sun_path, path.size());
    // Binding is what creates the socket file. The file outlives the descriptor, so the socket can
    // be closed straight away and still stand at the path.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        qFatal("cannot bind a socket at %s", path.c_str());
    ::close(fd);
}

} // namespace

// Lets QtTest store the std::function in a data column and fetch it again by type. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(TMake)

class WindowMisuseTest : public TWindowTest {
    Q_OBJECT

private slots:
    void outputPathThatIsNoFile_data()
    {
        // Each row carries a function that puts one kind of obstacle at the output path. The
        // second argument is the output folder, for rows whose link needs something to point to.
        QTest::addColumn<TMake>("make");
        QTest::newRow("folder") << TMake([](const std::string& p, const std::string&) { ::mkdir(p.c_str(), 0755); });
        QTest::newRow("link to a folder") << TMake([](const std::string& p, const std::string& folder) {
            ::mkdir((folder + "/real").c_str(), 0755);
            QVERIFY(::symlink((folder + "/real").c_str(), p.c_str()) == 0);
        });
        // Nothing is made at the link's target, so a check that follows links would take the
        // output path for free.
        QTest::newRow("dangling link") << TMake([](const std::string& p, const std::string& folder) {
            QVERIFY(::symlink((folder + "/nothing").c_str(), p.c_str()) == 0);
        });
        // Opening a FIFO for writing normally blocks until a reader comes, so this row would hang
        // if the path were simply opened.
        QTest::newRow("FIFO") << TMake([](const std::string& p, const std::string&) {
            QVERIFY(::mkfifo(p.c_str(), 0644) == 0);
        });
        QTest::newRow("socket") << TMake([](const std::string& p, const std::string&) { MakeSocket(p); });
        // Writing through this link would succeed and the page would vanish in /dev/null, so the
        // failure has to come from looking at what the path is.
        QTest::newRow("link to a device") << TMake([](const std::string& p, const std::string&) {
            QVERIFY(::symlink("/dev/null", p.c_str()) == 0);
        });
    }

    // No question, the failure report "Cannot create file %s.", and the thing left as it was.
    void outputPathThatIsNoFile()
    {
        QFETCH(TMake, make);
        const std::string input = f->WriteFile("page.htm", "<p>x</p>\r\n");
        const std::string out = f->MakeFolder("out");
        const std::string target = out + "/page.htm";
        make(target, out);
        const std::string before = Identity(target);
        f->ChooseInputs({input});
        f->dialogs.nextFolders = {out};
        f->dialogs.nextAnswers = {true};

        f->Action("mnuOperateE1").trigger();

        QCOMPARE(f->dialogs.questions.size(), 0);
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(TWindowFixture::Text(f->dialogs.messages[0].text), Text("Cannot create file " + target + "."));
        QCOMPARE(f->dialogs.messages[0].icon, form::TIcon::Error);
        QCOMPARE(Identity(target), before);
        QCOMPARE(f->OutputList().count(), 0);
    }

    void replacedFileKeepsItsAccess_data()
    {
        QTest::addColumn<int>("oldMode");
        QTest::addColumn<int>("newMode");
        QTest::newRow("private 0600") << 0600 << 0600;
        // The expected mode is the old one with the owner's write bit added: 0400 | 0200 = 0600,
        // and for the last row 0444 | 0200 = 0644. The other two rows have that bit already and
        // stay unchanged.
        QTest::newRow("read-only 0400 gains the owner's write") << 0400 << 0600;
        QTest::newRow("group 0640") << 0640 << 0640;
        QTest::newRow("read-only 0444") << 0444 << 0644;
    }

    void replacedFileKeepsItsAccess()
    {
        QFETCH(int, oldMode);
        QFETCH(int, newMode);
        const std::string input = f->WriteFile("page.htm", "<p>x</p>\r\n");
        const std::string out = f->MakeFolder("out");
        const std::string target = out + "/page.htm";
        const std::string old = f->WriteFile("out/page.htm", "old\r\n");
        QVERIFY(::chmod(old.c_str(), static_cast<mode_t>(oldMode)) == 0);
        f->ChooseInputs({input});
        f->dialogs.nextFolders = {out};
        f->dialogs.nextAnswers = {true};

        f->Action("mnuOperateE1").trigger();

        QCOMPARE(f->dialogs.questions.size(), 1);
        QVERIFY(TWindowFixture::ReadFile(target).startsWith(QByteArray(PagePrefix.data())));
        struct stat info {};
        QVERIFY(::stat(target.c_str(), &info) == 0);
        QCOMPARE(static_cast<int>(info.st_mode & 07777), newMode);
    }

    // A new output has its input's permission bits less the umask, as a copy has: a private page stays private.
    void newFileTakesItsInputsAccess_data()
    {
        QTest::addColumn<int>("inputMode");
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("newMode");
        QTest::newRow("private 0600") << 0600 << 022 << 0600;
        QTest::newRow("script 0755") << 0755 << 022 << 0755;
        // 0664 without the bits of 027 is 0640: the group loses write and others lose read. In the
        // two rows above, 022 takes away nothing that the input had.
        QTest::newRow("group 0664, umask 027") << 0664 << 027 << 0640;
    }

    void newFileTakesItsInputsAccess()
    {
        QFETCH(int, inputMode);
        QFETCH(int, umask);
        QFETCH(int, newMode);
        const std::string input = f->WriteFile("page.htm", "<p>x</p>\r\n");
        QVERIFY(::chmod(input.c_str(), static_cast<mode_t>(inputMode)) == 0);
        const std::string out = f->MakeFolder("out");
        f->ChooseInputs({input});
        f->dialogs.nextFolders = {out};

        const mode_t previous = ::umask(static_cast<mode_t>(umask));
        f->Action("mnuOperateE1").trigger();
        ::umask(previous);

        struct stat info {};
        QVERIFY(::stat((out + "/page.htm").c_str(), &info) == 0);
        QCOMPARE(static_cast<int>(info.st_mode & 07777), newMode);
    }

    // A link to a file is a file: the question comes, and Yes replaces the link, not the file it leads to.
    void linkToAFileIsAsked()
    {
        const std::string input = f->WriteFile("page.htm", "<p>x</p>\r\n");
        const std::string out = f->MakeFolder("out");
        const std::string elsewhere = f->WriteFile("elsewhere.htm", "theirs\r\n");
        QVERIFY(::symlink(elsewhere.c_str(), (out + "/page.htm").c_str()) == 0);
        f->ChooseInputs({input});
        f->dialogs.nextFolders = {out};
        f->dialogs.nextAnswers = {true};

        f->Action("mnuOperateE1").trigger();

        QCOMPARE(f->dialogs.questions.size(), 1);
        QCOMPARE(TWindowFixture::ReadFile(elsewhere), QByteArray("theirs\r\n"));
        QVERIFY(TWindowFixture::ReadFile(out + "/page.htm").startsWith(QByteArray(PagePrefix.data())));
    }
};

QTEST_MAIN(WindowMisuseTest)
#include "WindowMisuseTest.moc"
