// SPDX-License-Identifier: MIT
// Starting the viewers for real, with stand-in programs that write down the arguments they were given. GIO reads
// the desktop's folders once per process; ctest runs each case in a process of its own.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <unistd.h>

#include "Launch.h"

using namespace vantrell;

namespace {

// The cases run in a temporary world: SetUp() makes the folders, enters cwd and points PATH and
// the desktop variables there, StandIn() and Entry() install scripts and desktop entries, and
// Recorded() waits for the file a started script leaves. Programs, defaults and entries must be in
// place before the launch call, as GIO may not read them again. TearDown() puts the old folder and
// variables back before the temporary folder is deleted.
class LaunchViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        for (const char* folder : {"bin", "home", "config", "data/applications", "cwd"})
            ASSERT_TRUE(QDir().mkpath(dir_.filePath(folder)));
        // Saved before the change of folder, since TearDown() has to leave the temporary folder
        // before dir_ removes it.
        ASSERT_NE(::getcwd(oldCwd_, sizeof oldCwd_), nullptr);
        ASSERT_EQ(::chdir(Path("cwd").c_str()), 0);
        // Nothing of the machine's own: only the stand-ins can be found.
        SetEnv("PATH", Path("bin"));
        SetEnv("HOME", Path("home"));
        SetEnv("XDG_CONFIG_HOME", Path("config"));
        SetEnv("XDG_CONFIG_DIRS", Path("config"));
        SetEnv("XDG_DATA_HOME", Path("data"));
        SetEnv("XDG_DATA_DIRS", Path("data"));
        SetEnv("LAUNCH_RECORD", Path("record"));
    }

    void TearDown() override
    {
        ASSERT_EQ(::chdir(oldCwd_), 0);
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    std::string Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)).toStdString(); }

    void SetEnv(const std::string& name, const std::string& value)
    {
        // Only the first call for a name saves the old value, as a second would save the test's
        // own. An empty optional marks a variable that was not set, which TearDown() unsets
        // instead of leaving it as an empty string.
        if (saved_.count(name) == 0) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    // A stand-in program: writes its arguments, NUL-separated, to $LAUNCH_RECORD.
    void StandIn(const char* name) const
    {
        const std::string path = Path("bin") + "/" + name;
        std::ofstream(path) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$LAUNCH_RECORD.tmp\"\n"
                               "/bin/mv \"$LAUNCH_RECORD.tmp\" \"$LAUNCH_RECORD\"\n";
        // Without the execute bit the script could not be started, and the shell needs to read it
        // as well.
        QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::ExeOwner);
    }

    void Write(const char* name, const std::string& text) const { std::ofstream(Path(name)) << text; }

    // A desktop entry for a stand-in, as a desktop installs one.
    void Entry(const char* id, const std::string& lines) const
    {
        // The caller's lines follow the common keys directly, so they must be complete lines such
        // as "Exec=vi %f\nTerminal=true\n".
        Write(("data/applications/" + std::string(id)).c_str(),
              "[Desktop Entry]\nType=Application\nName=" + std::string(id) + "\n" + lines);
    }

    // The arguments the stand-in got; empty if none ran within a generous wait.
    std::vector<std::string> Recorded() const
    {
        QElapsedTimer waited;
        waited.start();
        // The program runs in a process of its own and may finish after the launch call has
        // returned, so its record is polled for.
        while (!QFile::exists(QString::fromStdString(Path("record"))) && waited.elapsed() < 20000)
            QThread::msleep(20);
        std::ifstream in(Path("record"), std::ios::binary);
        std::vector<std::string> arguments;
        // Splitting at NUL keeps blanks and line breaks inside an argument, and "a\0b\0" gives two
        // entries with no empty third. A program started without arguments still writes one NUL
        // and so gives one empty entry, unlike a program that never ran.
        for (std::string argument; std::getline(in, argument, '\0');)
            arguments.push_back(argument);
        return arguments;
    }

    QTemporaryDir dir_;
    char oldCwd_[4096] = {};
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(LaunchViewerTest, BrowserGetsTheFileAsOneUrlThatIsNoOption)
{
    StandIn("x-www-browser");
    ASSERT_TRUE(LaunchViewer(form::TViewer::WebBrowser, "-my page\xC4\xE3.htm"));
    EXPECT_EQ(Recorded(), std::vector<std::string>{"file://" + Path("cwd") + "/-my%20page%C4%E3.htm"});
}

TEST_F(LaunchViewerTest, EditorIsTheDesktopDefaultForPlainText)
{
    StandIn("fake-editor");
    StandIn("mousepad");
    Write("config/mimeapps.list", "[Default Applications]\ntext/plain=missing.desktop;fake.desktop;\n");
    Entry("fake.desktop", "Exec=fake-editor --new %F\n");
    const std::string file = Path("cwd") + "/a b; c&d.htm";

    ASSERT_TRUE(LaunchViewer(form::TViewer::TextEditor, file));
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"--new", file}));
}

TEST_F(LaunchViewerTest, TerminalDefaultGivesWayToAGraphicalEditor)
{
    StandIn("vi");
    StandIn("mousepad");
    Write("config/mimeapps.list", "[Default Applications]\ntext/plain=vi.desktop\n");
    Entry("vi.desktop", "Exec=vi %f\nTerminal=true\n");

    ASSERT_TRUE(LaunchViewer(form::TViewer::TextEditor, "page.htm"));
    EXPECT_EQ(Recorded(), std::vector<std::string>{Path("cwd") + "/page.htm"});
}

TEST_F(LaunchViewerTest, WithNoDefaultAndNoKnownEditorAnInstalledEditorForPlainTextOpensIt)
{
    StandIn("vi");
    StandIn("other-editor");
    // No mimeapps.list: nothing is chosen yet, as on a desktop's first run, and GIO's own first pick (the first
    // the installed programs' cache names) needs a terminal.
    Write("data/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=vi.desktop;other.desktop;\n");
    Entry("vi.desktop", "Exec=vi %f\nTerminal=true\nMimeType=text/plain;\n");
    Entry("other.desktop", "Exec=other-editor --open %f\nMimeType=text/plain;\n");

    ASSERT_TRUE(LaunchViewer(form::TViewer::TextEditor, "page.htm"));
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"--open", Path("cwd") + "/page.htm"}));
}

TEST_F(LaunchViewerTest, NoEditorAtAllStartsNothing)
{
    EXPECT_FALSE(LaunchViewer(form::TViewer::TextEditor, "page.htm"));
}

TEST_F(LaunchViewerTest, BrowserIsTheDesktopDefaultForWebPages)
{
    StandIn("fake-browser");
    StandIn("x-www-browser");
    Write("config/mimeapps.list", "[Default Applications]\ntext/html=browser.desktop\n");
    Entry("browser.desktop", "Exec=fake-browser %u\n");

    // Even to a program that takes URLs, GIO hands a local file over as its path.
    ASSERT_TRUE(LaunchViewer(form::TViewer::WebBrowser, "a b;&c.htm"));
    EXPECT_EQ(Recorded(), std::vector<std::string>{Path("cwd") + "/a b;&c.htm"});
}

TEST_F(LaunchViewerTest, NothingToStartIsNoFailure)
{
    EXPECT_FALSE(LaunchViewer(form::TViewer::WebBrowser, "/page.htm"));
    EXPECT_FALSE(LaunchViewer(form::TViewer::TextEditor, "/page.htm"));
    EXPECT_FALSE(LaunchDocument(Path("cwd") + "/Help.chm"));
}

// The desktop's file types, so that Help.chm is known for what it is.
class LaunchDocumentTest : public LaunchViewerTest {
protected:
    void SetUp() override
    {
        // The base has to run first, as it makes the data folder and redirects the variables this
        // copy relies on.
        LaunchViewerTest::SetUp();
        const QString types = QStringLiteral("/usr/share/mime/mime.cache");
        if (!QFile::exists(types))
            GTEST_SKIP() << "no MIME database (shared-mime-info)";
        ASSERT_TRUE(QDir().mkpath(dir_.filePath("data/mime")));
        // XDG_DATA_DIRS no longer includes the system's folder, so the type database has to be
        // copied to where GIO now looks.
        ASSERT_TRUE(QFile::copy(types, dir_.filePath("data/mime/mime.cache")));
    }
};

TEST_F(LaunchDocumentTest, HelpFileGoesToTheViewerRegisteredForItsType)
{
    StandIn("fake-help");
    Write("config/mimeapps.list", "[Default Applications]\napplication/vnd.ms-htmlhelp=help.desktop\n");
    Entry("help.desktop", "Exec=fake-help %f\n");
    const std::string help = Path("cwd") + "/Help.chm";

    ASSERT_TRUE(LaunchDocument(help));
    EXPECT_EQ(Recorded(), std::vector<std::string>{help});
}

TEST_F(LaunchDocumentTest, NoViewerForHelpFilesIsToldToTheCaller)
{
    StandIn("fake-browser");
    // Only web pages have a program here, so a help file must not end up in the browser.
    Write("config/mimeapps.list", "[Default Applications]\ntext/html=browser.desktop\n");
    Entry("browser.desktop", "Exec=fake-browser %u\n");

    // Recorded() is not called, because with nothing started it would wait its full 20 seconds.
    EXPECT_FALSE(LaunchDocument(Path("cwd") + "/Help.chm"));
}

} // namespace
