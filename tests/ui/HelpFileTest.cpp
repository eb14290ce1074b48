// SPDX-License-Identifier: MIT
// Where F1 finds its help: the compiled file, and the web pages for a desktop with no viewer for it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "HelpFile.h"

using namespace vantrell;

namespace {

// The lookups are called again after each new file, and the files are placed from the least to the
// most preferred folder, so each hit must overrule the one before. Place() creates the parent
// folders and then an empty file, which is enough for a lookup to find it. With nothing placed the
// result is still a path, not an empty string.
void Place(const QString& file)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QFile created(file);
    ASSERT_TRUE(created.open(QIODevice::WriteOnly));
}

TEST(LocateHelpFile, CurrentFolderThenProgramFolderThenShare)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString current = dir.filePath("cwd");
    const QString program = dir.filePath("prefix/bin");
    const auto at = [](const QString& folder) { return QDir(folder).absoluteFilePath("Help.chm"); };
    // The share folder lies beside the program's own: from prefix/bin the lookup has to reach
    // prefix/share/vantrell.
    const QString share = dir.filePath("prefix/share/vantrell");

    EXPECT_EQ(LocateHelpFile(current, program), at(current)) << "none anywhere: the current folder's path";
    Place(at(share));
    EXPECT_EQ(LocateHelpFile(current, program), at(share));
    Place(at(program));
    EXPECT_EQ(LocateHelpFile(current, program), at(program));
    Place(at(current));
    EXPECT_EQ(LocateHelpFile(current, program), at(current));
}

TEST(LocateHelpIndex, BesideTheProgramThenShare)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath("prefix/bin");
    const QString beside = QDir(program).absoluteFilePath("help/index.html");
    const QString installed = dir.filePath("prefix/share/vantrell/help/index.html");

    EXPECT_EQ(LocateHelpIndex(program), beside) << "none anywhere: the one beside the program";
    Place(installed);
    EXPECT_EQ(LocateHelpIndex(program), installed);
    Place(beside);
    EXPECT_EQ(LocateHelpIndex(program), beside);
}

} // namespace
