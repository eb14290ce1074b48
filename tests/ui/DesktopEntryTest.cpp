// How the viewer command line is made from a desktop's defaults, and the help file lookup.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>

#include "DesktopEntry.h"
#include "HelpFile.h"

using namespace vantrell;

namespace {

// The tests hand literal Exec lines, paths and small files to the desktop entry and help lookups
// and compare whole results, so an extra argument or a wrong order fails too. Write() supplies the
// list and entry files in binary mode, so the bytes arrive as given, and its stream closes at the
// end of the statement, so a file is complete before the tested call reads it. The lookup tests
// spread files over several temporary folders to show which one wins.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(ExpandExec, PutsTheFileWhereTheFieldCodesSay)
{
    // The blank shows whether the path stays one argument, and the leading dash of the file name
    // whether it could pass for an option.
    const std::string path = "/out put/-page.htm";
    const std::string url = "file:///out%20put/-page.htm";
    struct TCase {
        std::string exec;
        std::vector<std::string> command;
    };
    // %f and %F become the path, %u and %U the URL, while %i, %c and %k vanish: "kate -b %U %i %c
    // %k" leaves three arguments. A line with no file code gets the path appended, which is why
    // "ed 100%%" ends in "100%" and the path. An empty line gives an empty command, not the path
    // alone.
    const TCase cases[] = {
        {"gedit %U", {"gedit", url}},
        {"mousepad %F", {"mousepad", path}},
        {"\"/opt/my editor/ed\" --new-window %f", {"/opt/my editor/ed", "--new-window", path}},
        {"kate -b %U %i %c %k", {"kate", "-b", url}},
        {"ed --file=%f", {"ed", "--file=" + path}},
        {"ed \"say \\\"hi\\\"\" %u", {"ed", "say \"hi\"", url}},
        {"ed 100%%", {"ed", "100%", path}},
        {"leafpad", {"leafpad", path}},
        {"", {}},
    };
    for (const TCase& row : cases)
        EXPECT_EQ(ExpandExec(row.exec, path, url), row.command) << "Exec=" << row.exec;
}

TEST(FileUrlOf, EncodesEveryByteButTheSafeOnes)
{
    EXPECT_EQ(FileUrlOf("/a b/c.htm"), "file:///a%20b/c.htm");
    // These bytes are not valid UTF-8, so the encoding has to work byte by byte and not on decoded
    // characters.
    EXPECT_EQ(FileUrlOf("/x/\xC4\xE3\xFF.htm"), "file:///x/%C4%E3%FF.htm");
    // The percent sign must itself become %25, or decoding the URL would give another file name.
    EXPECT_EQ(FileUrlOf("/-x%#?&;.htm"), "file:///-x%25%23%3F%26%3B.htm");
}

TEST(AbsolutePathOf, KeepsAPathFromPassingForAnOption)
{
    EXPECT_EQ(AbsolutePathOf("-n.htm", "/work"), "/work/-n.htm");
    // The root folder already ends in a slash, so joining must not give "//-n.htm".
    EXPECT_EQ(AbsolutePathOf("-n.htm", "/"), "/-n.htm");
    EXPECT_EQ(AbsolutePathOf("/abs/-n.htm", "/work"), "/abs/-n.htm");
}

TEST(DefaultDesktopIds, ReadsOnlyTheDefaultsGroupInFileOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string user = dir.filePath("user.list").toStdString();
    const std::string system = dir.filePath("system.list").toStdString();
    // The same key stands under another group first and must be ignored there. The wanted line has
    // blanks around the equals sign and a trailing semicolon, which must not yield an empty id.
    Write(user, "[Added Associations]\ntext/plain=added.desktop;\n"
                "[Default Applications]\ntext/html=web.desktop\ntext/plain = first.desktop;second.desktop;\n");
    Write(system, "# comment\n[Default Applications]\ntext/plain=third.desktop\n");

    // Ids keep the order of the files and then the order within a line. The missing file in the
    // middle adds nothing and does not end the search.
    EXPECT_EQ(DefaultDesktopIds("text/plain", {user, dir.filePath("missing").toStdString(), system}),
              (std::vector<std::string>{"first.desktop", "second.desktop", "third.desktop"}));
    EXPECT_TRUE(DefaultDesktopIds("image/png", {user, system}).empty());
}

TEST(FindDesktopEntry, TakesTheFirstDataFolderThatHasTheEntry)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string near = dir.filePath("near").toStdString();
    const std::string far = dir.filePath("far").toStdString();
    QDir().mkpath(dir.filePath("near/applications"));
    QDir().mkpath(dir.filePath("far/applications"));
    Write(far + "/applications/ed.desktop", "[Desktop Entry]\nExec=far-ed %f\n");
    // The action group has an Exec of its own, which must not replace the one of the main group.
    Write(near + "/applications/ed.desktop",
          "[Desktop Entry]\nName=Ed\nExec=near-ed %f\n[Desktop Action new]\nExec=near-ed --new\n");
    Write(far + "/applications/vi.desktop", "[Desktop Entry]\nExec=vi %f\nTerminal=true\n");

    const auto ed = FindDesktopEntry("ed.desktop", {near, far});
    ASSERT_TRUE(ed.has_value());
    EXPECT_EQ(ed->exec, "near-ed %f");
    EXPECT_FALSE(ed->terminal);
    // Only the second folder has this entry, so the search has to go on after a miss in the first.
    const auto vi = FindDesktopEntry("vi.desktop", {near, far});
    ASSERT_TRUE(vi.has_value());
    EXPECT_TRUE(vi->terminal);
    EXPECT_FALSE(FindDesktopEntry("none.desktop", {near, far}).has_value());
    EXPECT_FALSE(FindDesktopEntry("../applications/ed.desktop", {near + "/x"}).has_value());
}

TEST(LocateHelpFile, CurrentFolderThenProgramFolderThenShare)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString current = dir.filePath("cwd");
    const QString program = dir.filePath("prefix/bin");
    const QString share = dir.filePath("prefix/share/vantrell");
    for (const QString& folder : {current, program, share})
        ASSERT_TRUE(QDir().mkpath(folder));
    const auto place = [](const QString& folder) {
        QFile file(QDir(folder).filePath("Help.chm"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    const auto at = [](const QString& folder) { return QDir(folder).absoluteFilePath("Help.chm"); };

    // The folders are filled from the least to the most preferred, so each new file has to
    // overrule the one found before it.
    EXPECT_EQ(LocateHelpFile(current, program), at(current)) << "none anywhere: the current folder's path";
    place(share);
    EXPECT_EQ(LocateHelpFile(current, program), at(share));
    place(program);
    EXPECT_EQ(LocateHelpFile(current, program), at(program));
    place(current);
    EXPECT_EQ(LocateHelpFile(current, program), at(current));
}
