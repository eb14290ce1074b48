// SPDX-License-Identifier: MIT
// The window's side of a run and of its commands, without a window: what reaches the lists, the gauge, the status
// bar and the boxes, in order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "CompanionFiles.h"
#include "OutputPath.h"
#include "RecordingView.h"
#include "ScriptPage.h"
#include "Texts.h"
#include "TempDir.h"

namespace vantrell::form {
namespace {

using ::testing::ElementsAre;
using namespace vantrell::test;

class MainFormFixtureBase : public ::testing::Test {
protected:
    TTempDir temp;
    form::test::TRecordingView view;
    TMainForm& form = view.form;

    std::string Page(const std::string& name, const std::string& bytes)
    {
        WriteBytes(temp / name, bytes);
        return temp / name;
    }
    std::string Folder(const std::string& name)
    {
        std::filesystem::create_directories(temp / name);
        return temp / name;
    }
};

class MainForm : public MainFormFixtureBase {};

TEST_F(MainForm, EmptyListOrNoFolderShowsItsMessageAndTouchesNothing)
{
    form.Run(TBatchDirection::Encrypt);
    form.FilesChosen({Page("a.htm", "a")});
    view.events.clear();
    form.Run(TBatchDirection::Decrypt);
    EXPECT_THAT(view.events, ElementsAre("folder|请选择保存目录：", "message|Vantrell|您必须选择一个输出目录。|question"));

    form::test::TRecordingView fresh;
    fresh.form.Run(TBatchDirection::Decrypt);
    EXPECT_THAT(fresh.events, ElementsAre("message|Vantrell|请先选择选择要解密的文件。|question"));
    fresh.events.clear();
    fresh.form.Run(TBatchDirection::Encrypt);
    EXPECT_THAT(fresh.events, ElementsAre("message|Vantrell|请先选择选择要加密的文件。|question"));
}

TEST_F(MainForm, RunStepsTheGaugeAsksAboutAnExistingFileAndListsEveryOutput)
{
    const std::string a = Page("a.htm", "a");
    const std::string b = Page("b.htm", "b");
    const std::string out = Folder("out");
    WriteBytes(out + "/b.htm", "old");
    form.FilesChosen({a, b});
    view.events.clear();
    view.dialogs.nextFolders = {out};
    view.dialogs.SetNextAnswer(false);

    const TBatchOutcome outcome = form.Run(TBatchDirection::Encrypt);
    EXPECT_EQ(outcome.end, TBatchEnd::Done);
    const std::string outA = ComposeOutputPath(out, a, NativePathRules);
    const std::string outB = ComposeOutputPath(out, b, NativePathRules);
    const std::string extentA = std::to_string(outA.size() + 15);
    EXPECT_THAT(view.events,
                ElementsAre("folder|请选择保存目录：", "gauge 0..100 @0", "gauge 0..2 @0", "output 1 extent " + extentA,
                            "gauge 0..2 @1", "ask|Vantrell|" + outB + "\n此文件已存在，是否覆盖？",
                            "output 2 extent " + extentA, "gauge 0..2 @2", "pause 1000", "gauge 0..2 @0"));
    EXPECT_EQ(ReadBytes(outB), "old") << "No keeps the file";
    EXPECT_EQ(form.OutputList().Paths(), (std::vector<std::string>{outA, outB}));
}

TEST_F(MainForm, AFailureStopsTheRunLeavesTheGaugeAndIsReportedOnce)
{
    const std::string out = Folder("out");
    form.FilesChosen({Page("a.htm", "a"), temp / "missing.htm", Page("c.htm", "c")});
    form.OutputList().Select(TFileList::NoSelection);
    view.events.clear();
    view.dialogs.nextFolders = {out};

    const TBatchOutcome outcome = form.Run(TBatchDirection::Encrypt);
    ASSERT_EQ(outcome.end, TBatchEnd::Failed);
    EXPECT_EQ(form.Gauge().Progress(), 1);
    EXPECT_EQ(form.OutputList().Size(), 1);
    ASSERT_FALSE(view.events.empty());
    EXPECT_EQ(view.events.back(), "message|Vantrell|Cannot open file " + temp / "missing.htm" + ".|error");
    EXPECT_EQ(std::count_if(view.events.begin(), view.events.end(),
                            [](const std::string& event) { return event.starts_with("message|"); }),
              1);
    EXPECT_FALSE(std::filesystem::exists(out + "/c.htm"));
}

TEST_F(MainForm, ChoosingReplacesTheInputListAndRemembersWhereToStart)
{
    form.FilesChosen({"/x/first.htm", "/x/second.htm"});
    form.InputList().Select(1);
    EXPECT_THAT(view.events, ElementsAre("input 2 extent " + std::to_string(std::string("/x/second.htm").size() + 15)));
    form.FilesChosen({});
    EXPECT_EQ(form.InputList().Size(), 0) << "a Cancel empties the list";
    EXPECT_EQ(form.InputList().Extent(), 0);
    EXPECT_EQ(form.InputList().Selected(), TFileList::NoSelection);
    EXPECT_EQ(form.LastChoiceFirst(), "/x/first.htm") << "a Cancel keeps where the dialog starts";
    form.FilesChosen({"/y/only.htm"});
    EXPECT_EQ(form.LastChoiceFirst(), "/y/only.htm");
}

TEST_F(MainForm, FoldersChosenOrDroppedAreAddedEachOnce)
{
    form.FilesChosen({"/p/a.htm"});
    form.InputList().Select(0);
    view.events.clear();
    view.dialogs.nextFolderChoices = {{"/site", "/p/a.htm"}};
    form.ChooseFolders();
    form.ChooseFolders();  // cancelled
    form.AddInputs({"/b.htm", "/site", "", "/b.htm"});
    EXPECT_EQ(form.InputList().Paths(), (std::vector<std::string>{"/p/a.htm", "/site", "/b.htm"}));
    EXPECT_EQ(form.InputList().Selected(), 0);
    EXPECT_THAT(view.events, ElementsAre("folders|请选择要加密解密的文件夹：", "input 2 extent 23",
                                         "folders|请选择要加密解密的文件夹：", "input 3 extent 23"));
}

TEST_F(MainForm, AListedFolderIsWalkedAsATree)
{
    const std::string site = Folder("site");
    Folder("site/sub");
    Folder("site/.git");
    WriteBytes(site + "/sub/a.htm", "<p>a</p>");
    WriteBytes(site + "/note.txt", "note");
    WriteBytes(site + "/.git/HEAD", "ref");
    const std::string out = Folder("out");
    form.AddInputs({site});
    view.dialogs.nextFolders = {out};
    ASSERT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Done);
    EXPECT_EQ(ReadBytes(out + "/note.txt"), "note");
    EXPECT_NE(ReadBytes(out + "/sub/a.htm"), "<p>a</p>");
    EXPECT_FALSE(std::filesystem::exists(out + "/.git"));
    EXPECT_EQ(form.OutputList().Size(), 2);
}

// The companion refuses these inputs too (tests/cli/UsageTest.cpp): the window asks nothing about a file it
// would have written moments before, and writes nothing.
TEST_F(MainForm, APageListedByItselfAndInsideAListedFolderIsRefusedBeforeAnythingIsWritten)
{
    const std::string site = Folder("site");
    WriteBytes(site + "/a.htm", "<p>a</p>");
    WriteBytes(site + "/b.htm", "<p>b</p>");
    const std::string out = Folder("out");
    form.AddInputs({site, site + "/a.htm"});
    view.dialogs.nextFolders = {out};
    view.events.clear();
    EXPECT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Foreseen);
    EXPECT_THAT(view.events, ElementsAre("folder|请选择保存目录：", "message|Vantrell|两个输入会写到同一个文件：" +
                                                                         OutputPathOf(out, "a.htm") +
                                                                         "。请不要重复选择同一个文件，未写入任何文件。|question"));
    EXPECT_TRUE(std::filesystem::is_empty(out));
    EXPECT_EQ(form.OutputList().Size(), 0);
}

std::vector<std::string> Pairs(const std::vector<TJob>& jobs)
{
    std::vector<std::string> pairs;
    for (const TJob& job : jobs)
        pairs.push_back(job.input + " -> " + job.output);
    return pairs;
}

TEST_F(MainForm, CheckWithoutAPageWrittenSaysSoAndAsksNoBrowser)
{
    const std::string nothing = "message|Vantrell|还没有可检查的页面：请先加密或解密文件。|information";
    form.CheckLastRun();
    form.Run(TBatchDirection::Encrypt);  // the empty-list message: no run
    form.CheckLastRun();
    // Every output kept at the overwrite question: the run wrote no page.
    const std::string a = Page("a.htm", "<p>a</p>");
    const std::string out = Folder("out");
    WriteBytes(out + "/a.htm", "old");
    form.FilesChosen({a});
    view.dialogs.nextFolders = {out};
    view.dialogs.nextAnswers = {false};
    ASSERT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Done);
    view.events.clear();
    form.CheckLastRun();
    EXPECT_THAT(view.events, ElementsAre(nothing));
    EXPECT_TRUE(view.dialogs.checkedJobs.empty());
}

TEST_F(MainForm, CheckWithoutABrowserNamesThePackage)
{
    const std::string a = Page("a.htm", "<p>a</p>");
    const std::string out = Folder("out");
    form.FilesChosen({a});
    view.dialogs.nextFolders = {out};
    ASSERT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Done);
    view.events.clear();
    form.CheckLastRun();
    ASSERT_EQ(view.events.size(), 2U);
    EXPECT_EQ(view.events[0], "check 1");
    EXPECT_THAT(view.events[1], ::testing::StartsWith("message|Vantrell|"));
    EXPECT_THAT(view.events[1], ::testing::HasSubstr("chromium"));
    EXPECT_THAT(view.events[1], ::testing::EndsWith("|error"));
}

TEST_F(MainForm, CheckListsEachPageOfTheLastRunInOrderUnderItsSummary)
{
    const std::string a = Page("a.htm", "<p>a</p>");
    const std::string b = Page("b.htm", "<p>b</p>");
    const std::string c = Page("c.htm", "<p>c</p>");
    const std::string out = Folder("out");
    form.FilesChosen({b, a, c});
    view.dialogs.nextFolders = {out};
    ASSERT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Done);
    const std::string outA = ComposeOutputPath(out, a, NativePathRules);
    const std::string outB = ComposeOutputPath(out, b, NativePathRules);
    const std::string outC = ComposeOutputPath(out, c, NativePathRules);
    view.dialogs.nextChecks.push_back({{outB, TCheckVerdict::Differs, "text, title"},
                           {outA, TCheckVerdict::Same, ""},
                           {outC, TCheckVerdict::Unchecked, "the page is missing"}});
    view.events.clear();
    form.CheckLastRun();
    EXPECT_THAT(view.events, ElementsAre("check 3", "result|共检查 3 个页面，1 个显示不同，1 个无法比较。",
                                         "line|" + outB + ": text, title", "line|" + outA + ": 显示相同",
                                         "line|" + outC + ": the page is missing"));
    EXPECT_THAT(Pairs(view.dialogs.checkedJobs.at(0)),
                ElementsAre(b + " -> " + outB, a + " -> " + outA, c + " -> " + outC));
}

// A folder's copied files are no pages, a kept file is not the run's, and each run replaces the pages before.
TEST_F(MainForm, CheckTakesOnlyThePagesTheLastRunWrote)
{
    const std::string site = Folder("site");
    Folder("site/sub");
    WriteBytes(site + "/sub/a.htm", "<p>a</p>");
    WriteBytes(site + "/b.htm", "<p>b</p>");
    WriteBytes(site + "/note.txt", "note");
    const std::string out = Folder("out");
    const std::string loose = Page("loose.htm", "<p>l</p>");
    form.FilesChosen({loose});
    view.dialogs.nextFolders = {out};
    ASSERT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Done);

    form.FilesChosen({});
    form.AddInputs({site});
    WriteBytes(out + "/b.htm", "old");
    view.dialogs.nextFolders = {out};
    view.dialogs.nextAnswers = {false};
    ASSERT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Done);
    form.FilesChosen({});
    form.Run(TBatchDirection::Decrypt);  // foreseen: the last run's pages stay
    form.CheckLastRun();
    ASSERT_EQ(view.dialogs.checkedJobs.size(), 1U);
    // The walk and an output name what they find with the system's own separator.
    EXPECT_THAT(Pairs(view.dialogs.checkedJobs[0]),
                ElementsAre(WalkedPathOf(site, "sub/a.htm") + " -> " +
                            OutputPathOf(out, OutputPathOf("sub", "a.htm"))));
}

// The check takes the jobs the run went by, not a walk made again: a folder renamed since still names its pages.
TEST_F(MainForm, CheckTakesThePlanTheRunWentByNotAWalkMadeAfterIt)
{
    const std::string site = Folder("site");
    WriteBytes(site + "/a.htm", "<p>a</p>");
    const std::string out = Folder("out");
    form.AddInputs({site});
    view.dialogs.nextFolders = {out};
    ASSERT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Done);
    std::filesystem::rename(site, temp / "moved");
    view.events.clear();
    form.CheckLastRun();
    ASSERT_EQ(view.dialogs.checkedJobs.size(), 1U);
    EXPECT_THAT(Pairs(view.dialogs.checkedJobs[0]),
                ElementsAre(WalkedPathOf(site, "a.htm") + " -> " + OutputPathOf(out, "a.htm")));
}

TEST_F(MainForm, ViewAndEditOpenTheSelectedOutputOrSayWhy)
{
    form.OpenSelectedOutput(TViewer::WebBrowser);
    form.OpenSelectedOutput(TViewer::TextEditor);
    form.OutputList().Append("/out/a.htm");
    form.OutputList().Append("/out/b.htm");
    form.OutputList().Select(1);
    form.OpenSelectedOutput(TViewer::WebBrowser);
    form.OpenSelectedOutput(TViewer::TextEditor);
    EXPECT_THAT(view.events, ElementsAre("message|Information|请在文件列表李选择一个要察看的文件。|information",
                                         "message|Information|请在文件列表李选择一个要编辑的文件。|information",
                                         "browse|/out/b.htm", "edit|/out/b.htm"));
}

TEST_F(MainForm, ModernAndCharsetSettingsReachTheRun)
{
    EXPECT_FALSE(form.ModernLayout());
    EXPECT_EQ(form.FallbackCharset(), TDoubleByteSet::Gbk);
    const std::string out = Folder("out");
    // "\xA4@" is one Big5 character but two GBK bytes of which the second is no trail byte.
    form.FilesChosen({Page("p.htm", "\xA4@")});
    form.SetModernLayout(true);
    form.SetFallbackCharset(TDoubleByteSet::Big5);
    view.dialogs.nextFolders = {out};
    ASSERT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Done);
    const std::string written = ReadBytes(out + "/p.htm");
    EXPECT_NE(written.find("charset=\"big5\""), std::string::npos) << written.substr(0, 120);
}

TEST_F(MainForm, LockedAndModernLayoutsExcludeEachOtherAndClassicIsTheDefault)
{
    EXPECT_FALSE(form.LockedLayout());
    EXPECT_FALSE(form.ModernLayout());
    form.SetLockedLayout(true);
    EXPECT_TRUE(form.LockedLayout());
    EXPECT_FALSE(form.ModernLayout());
    form.SetModernLayout(true);
    EXPECT_TRUE(form.ModernLayout());
    EXPECT_FALSE(form.LockedLayout());
    // Unchecking the item that is not checked leaves the other's choice alone.
    form.SetLockedLayout(false);
    EXPECT_TRUE(form.ModernLayout());
    form.SetModernLayout(false);
    EXPECT_FALSE(form.ModernLayout());
    EXPECT_FALSE(form.LockedLayout());
}

TEST_F(MainForm, LockedRunAsksAgainOnDifferingOrEmptyEntriesAndDecryptAsksOnce)
{
    const std::vector<std::string> originals = {"<html><p>\xC4\xE3\xBA\xC3 one</p></html>", "<p>two\r\n</p>"};
    form.FilesChosen({Page("a.htm", originals[0]), Page("b.htm", originals[1])});
    form.SetLockedLayout(true);
    const std::string locked = Folder("locked");
    view.dialogs.nextFolders = {locked};
    view.dialogs.nextPasswords = {std::pair{"secret-1", "secret-2"}, std::pair{"", ""},
                                  std::pair{"secret-1", "secret-1"}};
    ASSERT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Done);
    std::vector<std::string> asked;
    std::copy_if(view.events.begin(), view.events.end(), std::back_inserter(asked), [](const std::string& event) {
        return event.starts_with("password") || event.starts_with("message");
    });
    EXPECT_THAT(asked, ElementsAre("password twice", "message|Vantrell|两次输入的密码不同，请重新输入。|error",
                                   "password twice", "message|Vantrell|密码不能为空，请重新输入。|error",
                                   "password twice"));
    EXPECT_EQ(ReadBytes(locked + "/a.htm").find("one"), std::string::npos);

    view.events.clear();
    form.FilesChosen({locked + "/a.htm", locked + "/b.htm"});
    const std::string back = Folder("back");
    view.dialogs.nextFolders = {back};
    view.dialogs.nextPasswords = {std::pair{"secret-1", ""}};
    ASSERT_EQ(form.Run(TBatchDirection::Decrypt).end, TBatchEnd::Done);
    EXPECT_EQ(std::count(view.events.begin(), view.events.end(), "password once"), 1);
    EXPECT_EQ(std::count(view.events.begin(), view.events.end(), "password twice"), 0);
    EXPECT_EQ(ReadBytes(back + "/a.htm"), originals[0]);
    EXPECT_EQ(ReadBytes(back + "/b.htm"), originals[1]);
}

TEST_F(MainForm, CancelledPasswordStopsTheRunWithNothingWritten)
{
    form.FilesChosen({Page("a.htm", "<p>a</p>")});
    form.SetLockedLayout(true);
    const std::string out = Folder("out");
    view.dialogs.nextFolders = {out};
    EXPECT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Foreseen);
    EXPECT_TRUE(std::filesystem::is_empty(out));
    EXPECT_EQ(form.OutputList().Size(), 0);
    EXPECT_EQ(std::count(view.events.begin(), view.events.end(), "password twice"), 1);
}

// What each command of the menu table does on a form with empty lists; a command added without its row here fails
// to build (-Wswitch), and one Execute leaves undone fails its row.
std::vector<std::string> ExpectedEvents(TCommand command)
{
    switch (command) {
    case TCommand::None:
    case TCommand::ModernLayout:
    case TCommand::LockedLayout:
    case TCommand::FallbackCharset:
    case TCommand::ExistingFiles:
        return {};
    case TCommand::ChooseFiles:
        return {"open|HTML 文件(*.HTM,*.HTML)|*.HTM;*.HTML|所有文件(*.*)|*.*|", "input 0 extent 0"};
    case TCommand::ChooseFolders:
        return {"folders|请选择要加密解密的文件夹："};
    case TCommand::Exit:
        return {"close"};
    case TCommand::Encrypt:
        return {"message|Vantrell|请先选择选择要加密的文件。|question"};
    case TCommand::Decrypt:
        return {"message|Vantrell|请先选择选择要解密的文件。|question"};
    case TCommand::CheckPages:
        return {"message|Vantrell|还没有可检查的页面：请先加密或解密文件。|information"};
    case TCommand::HelpFile:
        return {"help"};
    case TCommand::About:
        return {"about"};
    }
    return {"no such command"};
}

void ExecuteEach(std::span<const TMenuItem> items)
{
    for (const TMenuItem& item : items) {
        if (item.kind == TItemKind::Separator)
            continue;
        if (item.kind == TItemKind::Submenu) {
            ExecuteEach(item.items);
            continue;
        }
        SCOPED_TRACE(std::string(item.name));
        form::test::TRecordingView view;
        const bool checkedBefore = view.form.Checked(item);
        EXPECT_EQ(checkedBefore, item.checkedAtStart);
        view.form.Execute(item);
        EXPECT_EQ(view.events, ExpectedEvents(item.command));
        // A check toggles, a choice is checked; a command has no check mark.
        const bool checkedAfter = view.form.Checked(item);
        if (item.kind == TItemKind::Check)
            EXPECT_NE(checkedAfter, checkedBefore);
        else
            EXPECT_EQ(checkedAfter, item.kind == TItemKind::Choice);
    }
}

TEST(MainFormCommands, EveryItemOfTheMenuTableDoesItsCommand)
{
    for (const TMenu& menu : MainMenu())
        ExecuteEach(menu.items);
}

TEST(MainFormCommands, BothLayoutChecksFollowTheFormAndTheCharsetChoicesAreOneGroup)
{
    form::test::TRecordingView view;
    const TMenuItem& modern = *FindMenuItem("mnuOperateM1");
    const TMenuItem& locked = *FindMenuItem("mnuOperateL1");
    const TMenuItem& gbk = *FindMenuItem("mnuCharsetG1");
    const TMenuItem& big5 = *FindMenuItem("mnuCharsetB1");
    const auto marks = [&] {
        return std::vector<bool>{view.form.Checked(modern), view.form.Checked(locked), view.form.Checked(gbk),
                                 view.form.Checked(big5)};
    };
    view.form.Execute(modern);
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, true, false}));
    view.form.Execute(locked);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, true, false}));
    view.form.Execute(big5);
    view.form.Execute(big5);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(view.form.FallbackCharset(), TDoubleByteSet::Big5);
    view.form.Execute(locked);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(view.events.empty());
}

TEST(MainFormCommands, EachButtonSharesTheItemOfItsCommand)
{
    const struct {
        TCommand command;
        const char* item;
    } rows[] = {{TCommand::ChooseFiles, "mnuFileAdd1"},
                {TCommand::Encrypt, "mnuOperateE1"},
                {TCommand::Decrypt, "mnuOperateU1"},
                {TCommand::None, nullptr}};
    for (const auto& row : rows) {
        const TMenuItem* item = FindMenuItem(row.command);
        if (row.item == nullptr)
            EXPECT_EQ(item, nullptr);
        else
            EXPECT_EQ(item, FindMenuItem(row.item));
    }
}

TEST_F(MainForm, HintGoesToPanelOneOnlyWhenItChanges)
{
    EXPECT_EQ(form.PanelText(0), "Vantrell");
    form.ShowHint("加密文件列表中的所有文件。");
    form.ShowHint("加密文件列表中的所有文件。");
    form.ShowHint("");
    EXPECT_THAT(view.events, ElementsAre("status|加密文件列表中的所有文件。", "status|"));
}

TEST_F(MainForm, AFailingFailureBoxIsSwallowed)
{
    struct TBrokenDialogs : vantrell::test::TScriptedDialogs {
        void ShowMessage(std::string_view, std::string_view, TIcon) override { throw std::runtime_error("gone"); }
    } broken;
    form::test::TRecordingView brokenView(broken);
    EXPECT_NO_THROW(brokenView.form.ReportFailure("Cannot open file x"));
}

} // namespace
} // namespace vantrell::form

namespace vantrell::form {
namespace {

using ::testing::ElementsAre;
using namespace vantrell::test;

// What a run tells after it: its warnings and skipped entries in the list, how it ended in panel 1.
class RunEnd : public MainFormFixtureBase {};

TEST_F(RunEnd, AClassicRunListsEachPagesReasonsInChineseAndTheSkippedEntries)
{
    const std::string doctype = Page("doctype.htm", "<!DOCTYPE html>\n<p>标准</p>");
    const std::string bom = Page("bom.htm", "\xEF\xBB\xBF<p>mark</p>");
    const std::string plain = Page("plain.htm", "<meta charset=\"utf-8\"><p>plain</p>");
    const std::string site = Folder("site");
    Folder("site/.git");
    WriteBytes(site + "/a.htm", "<?php echo 1; ?>");
    form.FilesChosen({doctype, bom, plain, site});
    view.dialogs.nextFolders = {Folder("out")};

    ASSERT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Done);
    ASSERT_EQ(view.endings.size(), 1u);
    const std::vector<std::string>& rows = view.endings[0].warnings;
    EXPECT_THAT(rows,
                ElementsAre("警告：" + doctype + "：经典页面丢失了 DOCTYPE，浏览器会以怪异模式显示它，与原文件不同；"
                                                 "选中“新式页面”可保持原样",
                            "警告：" + bom + "：经典页面在页首显示一个原文件不显示的字符（原文件的字节顺序标记）；"
                                             "选中“新式页面”可保持原样",
                            "已跳过：" + WalkedPathOf(site, ".git") + "（版本控制文件夹）"));
    // Nothing of the companion's English reaches the window.
    for (const std::string& row : rows)
        EXPECT_EQ(row.find("browser"), std::string::npos) << row;
    EXPECT_EQ(view.endings[0].panel, "完成：写出 4 个文件，保留 0 个，失败 0 个。");
}

// A page named as XML is warned of in the window's words, as the companion warns of it.
TEST(RunWarnings, APageNamedAsXmlIsToldInChinese)
{
    const TNotedFile noted{.index = 0, .item = "/w/a.xhtml",
                           .notes = {.classicLimits = {std::string(XmlPageLimit)}, .serverTag = {}, .serverLine = 0,
                                     .oldTextStays = {}}};
    EXPECT_THAT(TMainForm::RunWarnings({noted}, {}),
                ElementsAre("警告：/w/a.xhtml：文件名（.xhtml、.xht）使浏览器按 XML 读取经典页面，页面的脚本无法写出文档，"
                            "因此不会显示原文件的内容；选中“新式页面”可保持原样"));
}

// The window encrypts a page with server-side code as the companion's --force does, which tells nothing of it; a
// run that notes such code all the same names its tag and line.
TEST(RunWarnings, ServerCodeKeptAsTextNamesItsTagAndLine)
{
    const TNotedFile noted{
        .index = 0, .item = "/w/asp.htm", .notes = {.classicLimits = {}, .serverTag = "<%", .serverLine = 3, .oldTextStays = {}}};
    EXPECT_THAT(TMainForm::RunWarnings({noted}, {}),
                ElementsAre("警告：/w/asp.htm：第 3 行的 <% 是服务器端代码，只有服务器页面（.php、.asp、.jsp……）"
                            "才会被服务器运行；它已作为文本加密"));
    const TNotedFile inPlace{.index = 1, .item = "/w/a.htm", .notes = {.classicLimits = {}, .serverTag = {},
                                                                         .serverLine = 0, .oldTextStays = "/w/b.htm"}};
    EXPECT_THAT(TMainForm::RunWarnings({inPlace}, {}),
                ElementsAre("警告：/w/a.htm：已在原处替换，但 /w/b.htm 仍保存着原来的明文"));
}

// A set the run had to guess is named with how it was found, in one row with the classic page's own guess.
TEST(RunWarnings, AGuessedSetIsNamedOnceWithHowItWasFound)
{
    const TNotedFile detected{.index = 0, .item = "/w/big5.htm",
                              .notes = {.classicLimits = {}, .serverTag = {}, .serverLine = 0, .oldTextStays = {},
                                        .guessedSet = "big5", .setDetected = true}};
    const TNotedFile classic{.index = 1, .item = "/w/short.htm",
                             .notes = {.classicLimits = {std::string(GuessedSetLimit)}, .serverTag = {},
                                       .serverLine = 0, .oldTextStays = {}, .guessedSet = "gbk",
                                       .setDetected = false}};
    const TNotedFile named{.index = 2, .item = "/w/named.htm",
                           .notes = {.classicLimits = {std::string(GuessedSetLimit)}, .serverTag = {},
                                     .serverLine = 0, .oldTextStays = {}}};
    EXPECT_THAT(
        TMainForm::RunWarnings({detected, classic, named}, {}),
        ElementsAre("警告：/w/big5.htm：页面未声明字符集且不是 UTF-8，按其字节判断为 big5，已按 big5 处理；如有误，"
                    "请在页面中声明字符集（<meta charset=...>），或在“默认字符集”中选定",
                    "警告：/w/short.htm：页面未声明字符集且不是 UTF-8，从其字节无法判断字符集，已按默认字符集 gbk "
                    "处理；浏览器还会自行猜测经典页面的字符集，可能与原文件不同而显示乱码（选中“新式页面”会声明字符"
                    "集）；如有误，请在页面中声明字符集（<meta charset=...>），或在“默认字符集”中选定",
                    "警告：/w/named.htm：" + std::string(GuessedSetLimitWindowText)));
}

// One character is too little for any detector: the default set is taken and told of, until the user chooses a
// set in the menu, which then decides.
TEST_F(RunEnd, AGuessedSetIsToldUntilTheMenuNamesOne)
{
    const std::string page = Page("short.htm", "<p>\xB9\xFA</p>");
    form.SetModernLayout(true);
    form.FilesChosen({page});
    view.dialogs.nextFolders = {Folder("out")};
    ASSERT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Done);
    ASSERT_EQ(view.endings.size(), 1u);
    EXPECT_THAT(view.endings[0].warnings,
                ElementsAre("警告：" + page + "：页面未声明字符集且不是 UTF-8，从其字节无法判断字符集，已按默认字符集 "
                                              "gbk 处理；如有误，请在页面中声明字符集（<meta charset=...>），或在"
                                              "“默认字符集”中选定"));

    const TMenuItem* big5 = FindMenuItem("mnuCharsetB1");
    ASSERT_NE(big5, nullptr);
    form.Execute(*big5);
    view.dialogs.nextFolders = {Folder("again")};
    ASSERT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Done);
    ASSERT_EQ(view.endings.size(), 2u);
    EXPECT_TRUE(view.endings[1].warnings.empty());
    EXPECT_NE(ReadBytes(Folder("again") + "/short.htm").find("<META charset=\"big5\">"), std::string::npos);
}

TEST_F(RunEnd, PanelOneCountsWrittenKeptAndFailedUntilTheNextHint)
{
    const std::string out = Folder("out");
    const std::string a = Page("a.htm", "<meta charset=\"utf-8\">a");
    const std::string b = Page("b.htm", "<meta charset=\"utf-8\">b");
    WriteBytes(out + "/b.htm", "old");
    form.FilesChosen({a, b});
    form.ShowHint("加密文件列表中的所有文件。");
    view.dialogs.nextFolders = {out};
    view.dialogs.SetNextAnswer(false);
    ASSERT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Done);
    ASSERT_EQ(view.endings.size(), 1u);
    EXPECT_EQ(view.endings[0].panel, "完成：写出 1 个文件，保留 1 个，失败 0 个。") << "the button's hint is gone";
    EXPECT_TRUE(view.endings[0].warnings.empty());

    form.ShowHint("");
    EXPECT_EQ(form.PanelText(1), "完成：写出 1 个文件，保留 1 个，失败 0 个。") << "the pointer left the button";
    form.ShowHint("解密文件列表中的所有文件。");
    form.ShowHint("");
    EXPECT_EQ(form.PanelText(1), "") << "a hint replaces the summary for good";

    form.FilesChosen({a, temp / "missing.htm"});
    view.dialogs.nextFolders = {Folder("again")};
    ASSERT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Failed);
    ASSERT_EQ(view.endings.size(), 2u);
    EXPECT_EQ(view.endings[1].panel, "出错停止：写出 1 个文件，保留 0 个，失败 1 个。");

    // A run that foresaw its message ran nothing, and tells no end.
    form.FilesChosen({});
    form.Run(TBatchDirection::Encrypt);
    EXPECT_EQ(view.endings.size(), 2u);
}

// The 已有文件 choices answer every question of a run; asking stays the default.
TEST_F(RunEnd, ExistingFilesChoiceAnswersTheWholeRun)
{
    const struct {
        const char* item;
        std::size_t questions;
        const char* left;  // what an existing output holds after the run
        const char* panel;
    } rows[] = {
        {"mnuExistingAsk1", 2, "old", "完成：写出 0 个文件，保留 2 个，失败 0 个。"},  // No, unscripted
        {"mnuExistingOverwrite1", 0, nullptr, "完成：写出 2 个文件，保留 0 个，失败 0 个。"},
        {"mnuExistingKeep1", 0, "old", "完成：写出 0 个文件，保留 2 个，失败 0 个。"},
    };
    const std::string a = Page("a.htm", "<meta charset=\"utf-8\">a");
    const std::string b = Page("b.htm", "<meta charset=\"utf-8\">b");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        form::test::TRecordingView fresh;
        const TMenuItem* item = FindMenuItem(row.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(fresh.form.Checked(*FindMenuItem("mnuExistingAsk1")), true) << "asking is the default";
        fresh.form.Execute(*item);
        EXPECT_TRUE(fresh.form.Checked(*item));
        const std::string out = Folder(std::string("out-") + row.item);
        WriteBytes(out + "/a.htm", "old");
        WriteBytes(out + "/b.htm", "old");
        fresh.form.FilesChosen({a, b});
        fresh.dialogs.nextFolders = {out};
        ASSERT_EQ(fresh.form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Done);
        EXPECT_EQ(fresh.dialogs.questions.size(), row.questions);
        for (const char* name : {"/a.htm", "/b.htm"}) {
            if (row.left != nullptr)
                EXPECT_EQ(ReadBytes(out + name), row.left);
            else
                EXPECT_NE(ReadBytes(out + name), "old");
        }
        EXPECT_EQ(fresh.form.OutputList().Size(), 2) << "kept files are listed as ever";
        ASSERT_EQ(fresh.endings.size(), 1u);
        EXPECT_EQ(fresh.endings[0].panel, row.panel);
    }
}

TEST_F(RunEnd, OutputChooserOpensAtTheLastFolderChosen)
{
    form.FilesChosen({Page("a.htm", "a")});
    const std::string out = Folder("out");
    view.dialogs.nextFolders = {out};
    form.Run(TBatchDirection::Encrypt);
    form.Run(TBatchDirection::Encrypt);  // cancelled: the last folder stays
    form.Run(TBatchDirection::Encrypt);
    EXPECT_THAT(view.dialogs.folderStarts, ElementsAre("", out, out));
    EXPECT_EQ(form.LastOutputFolder(), out);
}

TEST_F(RunEnd, DeleteTakesTheSelectedInputOut)
{
    form.FilesChosen({"/x/a.htm", "/x/long-name.htm", "/x/b.htm"});
    view.events.clear();
    form.DeleteSelectedInputs();
    EXPECT_TRUE(view.events.empty()) << "nothing selected, nothing goes";
    form.InputList().Select(1);
    form.DeleteSelectedInputs();
    EXPECT_EQ(form.InputList().Paths(), (std::vector<std::string>{"/x/a.htm", "/x/b.htm"}));
    EXPECT_EQ(form.InputList().Selected(), TFileList::NoSelection);
    EXPECT_THAT(view.events, ElementsAre("input 2 extent " + std::to_string(std::string("/x/a.htm").size() + 15)))
        << "the extent shrinks to what is left";
    form.InputList().Select(0);
    form.DeleteSelectedInputs();
    form.InputList().Select(0);
    form.DeleteSelectedInputs();
    EXPECT_EQ(form.InputList().Size(), 0);
    EXPECT_EQ(form.InputList().Extent(), 0);
}

// The messages added to the companion's reach the window's user in Chinese; the first release's stay English.
TEST(WindowFailureText, AddedMessagesInChineseTheFirstReleasesAsTheyWere)
{
    const struct {
        std::string message;
        std::string shown;
    } rows[] = {
        {"Wrong password for file /a b/x.htm.", "文件 /a b/x.htm 的密码不正确。"},
        {"File /x.htm is locked, and no password was given.", "文件 /x.htm 已加密锁定，但没有给出密码。"},
        {"File /x.htm is not a script page.", "文件 /x.htm 不是脚本页面。"},
        {"File /x.htm is already a script page.", "文件 /x.htm 已经是脚本页面。"},
        {"File /x.htm is not text: it holds NUL bytes, and the classic layout would lose everything after the "
         "first one",
         "文件 /x.htm 不是文本：其中含有 NUL 字节，经典页面会丢失第一个 NUL 字节之后的全部内容。"},
        {"File /is x.htm is UTF-32 text: the classic layout would lose everything after its first NUL byte",
         "文件 /is x.htm 是 UTF-32 编码的文本：经典页面会丢失第一个 NUL 字节之后的全部内容。"},
        {"Cannot open file /x.htm", "Cannot open file /x.htm."},
        {"Cannot create file /x.htm", "Cannot create file /x.htm."},
        {"File ", "File "},  // the head alone names no file
    };
    for (const auto& row : rows)
        EXPECT_EQ(TMainForm::WindowFailureText(row.message), row.shown) << row.message;
}

// The check: its progress in the gauge and panel 1, no other command meanwhile, a cancel, the run's password.
class Check : public MainFormFixtureBase {
protected:
    std::vector<std::string> outputs;

    void RunOn(std::size_t pages)
    {
        static const char* const names[] = {"p0.htm", "p1.htm", "p2.htm"};
        std::vector<std::string> inputs;
        for (std::size_t i = 0; i < pages && i < std::size(names); ++i)
            inputs.push_back(Page(names[i], "<meta charset=\"utf-8\"><p>page</p>"));
        form.FilesChosen(inputs);
        const std::string out = Folder("out");
        view.dialogs.nextFolders = {out};
        ASSERT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Done);
        outputs.clear();
        for (const std::string& input : inputs)
            outputs.push_back(ComposeOutputPath(out, input, NativePathRules));
        view.events.clear();
    }
    std::vector<TCheckedPage> Same(std::size_t count) const
    {
        std::vector<TCheckedPage> pages;
        for (std::size_t i = 0; i < count; ++i)
            pages.push_back({outputs[i], TCheckVerdict::Same, ""});
        return pages;
    }
    std::vector<std::string> GaugeAndStatus() const
    {
        std::vector<std::string> seen;
        std::copy_if(view.events.begin(), view.events.end(), std::back_inserter(seen), [](const std::string& e) {
            return e.starts_with("gauge") || e.starts_with("status");
        });
        return seen;
    }
};

TEST_F(Check, ProgressShowsInTheGaugeAndPanelOneAndNoOtherCommandRunsMeanwhile)
{
    RunOn(2);
    view.dialogs.checkProgress = true;
    view.dialogs.nextChecks.push_back(Same(2));
    std::vector<bool> refused;
    view.dialogs.onCheckProgress = [&](std::size_t) {
        EXPECT_TRUE(form.Checking());
        // The keys and menus of a window whose loop goes on: each command is left undone.
        for (const char* name : {"mnuOperateE1", "mnuOperateK1", "mnuFileExit1", "mnuOperateM1"}) {
            const std::size_t before = view.events.size();
            form.Execute(*FindMenuItem(name));
            refused.push_back(view.events.size() == before);
        }
    };
    form.CheckLastRun();
    EXPECT_FALSE(form.Checking());
    EXPECT_THAT(refused, ::testing::Each(true));
    EXPECT_FALSE(form.ModernLayout());
    EXPECT_THAT(GaugeAndStatus(),
                ElementsAre("gauge 0..2 @0", "status|正在检查页面：0 / 2", "gauge 0..2 @1", "status|正在检查页面：1 / 2",
                            "gauge 0..2 @2", "status|正在检查页面：2 / 2", "gauge 0..2 @0", "status|"));
    EXPECT_EQ(view.events.back(), "line|" + outputs[1] + ": 显示相同") << "the result comes after the reset";
}

TEST_F(Check, ACancelledCheckListsThePagesItDid)
{
    RunOn(3);
    view.dialogs.nextChecks.push_back(Same(1));
    form.CheckLastRun();
    EXPECT_THAT(view.events, ElementsAre("check 3",
                                         "result|已取消：共 3 个页面，检查了 1 个。共检查 1 个页面，0 个显示不同，0 个无法比较。",
                                         "line|" + outputs[0] + ": 显示相同"));
}

TEST_F(Check, TheLockedRunsPasswordOpensItsCheckOnlyAndIsGoneAfter)
{
    form.SetLockedLayout(true);
    view.dialogs.nextPasswords = {std::pair{"secret-1", "secret-1"}};
    RunOn(1);
    EXPECT_TRUE(form.HoldsCheckPassword());
    view.dialogs.nextChecks = {Same(1), Same(1)};
    form.CheckLastRun();
    EXPECT_FALSE(form.HoldsCheckPassword()) << "wiped once the check is done";
    form.CheckLastRun();
    EXPECT_THAT(view.dialogs.checkPasswords, ElementsAre("secret-1", ""));

    // A run that asked for none leaves none behind, not even the one before it.
    form.SetLockedLayout(true);
    view.dialogs.nextPasswords = {std::pair{"secret-2", "secret-2"}};
    form.FilesChosen({Page("x.htm", "<p>x</p>")});
    view.dialogs.nextFolders = {Folder("locked")};
    ASSERT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Done);
    EXPECT_TRUE(form.HoldsCheckPassword());
    form.SetLockedLayout(false);
    view.dialogs.nextFolders = {Folder("plain")};
    ASSERT_EQ(form.Run(TBatchDirection::Encrypt).end, TBatchEnd::Done);
    EXPECT_FALSE(form.HoldsCheckPassword());
}

// A check the platform could not start says why in its words, and the password it was given is gone after it.
TEST_F(Check, ACheckThatStartedNoBrowserShowsThePlatformsReason)
{
    form.SetLockedLayout(true);
    view.dialogs.nextPasswords = {std::pair{"secret-1", "secret-1"}};
    RunOn(1);
    view.dialogs.checker = [](const std::vector<TJob>&, const TCheckRequest&) {
        return TCheckOutcome{.pages = std::nullopt, .whyNot = texts::LockedCheckRefusedMessage};
    };
    form.CheckLastRun();
    EXPECT_THAT(view.events,
                ElementsAre("check 1", "message|Vantrell|" + std::string(texts::LockedCheckRefusedMessage) + "|error"));
    EXPECT_THAT(view.dialogs.checkPasswords, ElementsAre("secret-1"));
    EXPECT_FALSE(form.HoldsCheckPassword());
}

// The result lines in the window's own words; a description given stands as it is.
TEST(CheckLine, WordsWhatDiffersInChinese)
{
    const auto page = [](auto change) {
        TCheckedPage checked{"/o/a.htm", TCheckVerdict::Differs, ""};
        change(checked);
        return TMainForm::CheckLine(checked);
    };
    EXPECT_EQ(page([](TCheckedPage& p) { p.text = true; }), "/o/a.htm: 文字不同");
    EXPECT_EQ(page([](TCheckedPage& p) {
                  p.title = true;
                  p.originalTitle = "首页";
                  p.pageTitle = "";
              }),
              "/o/a.htm: 标题不同（原文件 “首页”，页面 “”）");
    EXPECT_EQ(page([](TCheckedPage& p) {
                  p.mode = true;
                  p.originalMode = "standards";
                  p.pageMode = "quirks";
                  p.charset = true;
                  p.originalCharset = "GBK";
                  p.pageCharset = "windows-1252";
                  p.pixels = true;
              }),
              "/o/a.htm: 显示模式不同（原文件 标准模式，页面 怪异模式）；字符集不同（原文件 GBK，页面 windows-1252）；画面不同");
    EXPECT_EQ(page([](TCheckedPage& p) {
                  p.description = "不是本程序写出的加密页面，因此没有输入密码";
                  p.text = true;
              }),
              "/o/a.htm: 不是本程序写出的加密页面，因此没有输入密码");
    EXPECT_EQ(TMainForm::CheckLine({"/o/b.htm", TCheckVerdict::Same, ""}), "/o/b.htm: 显示相同");
    EXPECT_EQ(TMainForm::CheckLine({"/o/c.htm", TCheckVerdict::Unchecked, "the page is missing"}),
              "/o/c.htm: the page is missing");
}

} // namespace
} // namespace vantrell::form
