// Starting the viewers for real, with stand-in programs that write down the arguments they were given.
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

class LaunchViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        for (const char* folder : {"bin", "home", "config", "data/applications", "cwd"})
            ASSERT_TRUE(QDir().mkpath(dir_.filePath(folder)));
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
        QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::ExeOwner);
    }

    void Write(const char* name, const std::string& text) const { std::ofstream(Path(name)) << text; }

    // The arguments the stand-in got; empty if none ran within a generous wait.
    std::vector<std::string> Recorded() const
    {
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(QString::fromStdString(Path("record"))) && waited.elapsed() < 20000)
            QThread::msleep(20);
        std::ifstream in(Path("record"), std::ios::binary);
        std::vector<std::string> arguments;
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
    ASSERT_TRUE(LaunchViewer(TPlatform::TViewer::WebBrowser, "-my page\xC4\xE3.htm"));
    EXPECT_EQ(Recorded(), std::vector<std::string>{"file://" + Path("cwd") + "/-my%20page%C4%E3.htm"});
}

TEST_F(LaunchViewerTest, EditorIsTheDesktopDefaultForPlainText)
{
    StandIn("fake-editor");
    StandIn("mousepad");
    Write("config/mimeapps.list", "[Default Applications]\ntext/plain=missing.desktop;fake.desktop;\n");
    Write("data/applications/fake.desktop", "[Desktop Entry]\nExec=fake-editor --new %F\n");
    const std::string file = Path("cwd") + "/a b; c&d.htm";

    ASSERT_TRUE(LaunchViewer(TPlatform::TViewer::TextEditor, file));
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"--new", file}));
}

TEST_F(LaunchViewerTest, TerminalDefaultGivesWayToAGraphicalEditor)
{
    StandIn("vi");
    StandIn("mousepad");
    Write("config/mimeapps.list", "[Default Applications]\ntext/plain=vi.desktop\n");
    Write("data/applications/vi.desktop", "[Desktop Entry]\nExec=vi %f\nTerminal=true\n");

    ASSERT_TRUE(LaunchViewer(TPlatform::TViewer::TextEditor, "page.htm"));
    EXPECT_EQ(Recorded(), std::vector<std::string>{Path("cwd") + "/page.htm"});
}

TEST_F(LaunchViewerTest, NothingToStartIsNoFailure)
{
    EXPECT_FALSE(LaunchViewer(TPlatform::TViewer::WebBrowser, "/page.htm"));
    EXPECT_FALSE(LaunchViewer(TPlatform::TViewer::TextEditor, "/page.htm"));
}

} // namespace
