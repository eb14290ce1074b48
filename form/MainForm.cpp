// SPDX-License-Identifier: MIT
#include "MainForm.h"

#include <algorithm>
#include <exception>
#include <set>
#include <utility>

#include "Crypto.h"
#include "FolderList.h"
#include "Menu.h"
#include "OutputPath.h"
#include "RunPlan.h"
#include "Texts.h"

namespace vantrell::form {

// The window as the run flow sees it: every call lands in the form's state, then the view draws it.
class TMainForm::TRunHost final : public TBatchHost {
public:
    explicit TRunHost(TMainForm& form) : form_(form), view_(form.view_), dialogs_(form.dialogs_) {}

    int InputCount() override { return form_.input_.Size(); }
    std::string InputItem(int index) override { return form_.input_.PathAt(index); }
    void ShowMessage(const std::string& text) override
    {
        dialogs_.ShowMessage(texts::ProgramTitle, text, TIcon::Question);
    }
    std::string ChooseOutputDir() override
    {
        folder = dialogs_.ChooseFolder(texts::OutputDirInstruction);
        return folder;
    }
    bool InputHoldsFolder() override
    {
        const std::vector<std::string>& paths = form_.input_.Paths();
        return std::any_of(paths.begin(), paths.end(),
                           [](const std::string& path) { return TargetKindOf(path) == TEntryKind::Folder; });
    }

    void SetGaugeMin(int value) override { ChangeGauge([&] { form_.gauge_.SetMinValue(value); }); }
    void SetGaugeMax(int value) override { ChangeGauge([&] { form_.gauge_.SetMaxValue(value); }); }
    int GaugeProgress() override { return form_.gauge_.Progress(); }
    void SetGaugeProgress(int value) override { ChangeGauge([&] { form_.gauge_.SetProgress(value); }); }

    bool AskOverwrite(const std::string& outputPath) override
    {
        return dialogs_.AskYesNo(texts::ProgramTitle, OverwriteQuestion(outputPath));
    }

    // A kept file is listed as a written one is.
    void AppendOutput(const std::string& path, TOutputFate fate) override
    {
        if (fate == TOutputFate::Written)
            written.insert(path);
        form_.output_.Append(path);
        form_.output_.FitExtent([this](std::string_view entry) { return view_.TextWidth(TListId::Output, entry); });
        view_.ListChanged(TListId::Output);
    }

    void CompletionPause() override { dialogs_.Pause(CompletionPauseMs); }

    std::string folder;             // the output folder chosen
    std::set<std::string> written;  // what this run wrote, kept files left out
    std::optional<crypto::TSecret> AskPassword(bool twice) override
    {
        for (;;) {
            std::optional<TPasswordEntry> entry = dialogs_.AskPassword(twice);
            if (!entry)
                return std::nullopt;
            if (entry->password.Empty())
                dialogs_.ShowMessage(texts::ProgramTitle, texts::PasswordEmptyMessage, TIcon::Error);
            else if (twice && entry->password.View() != entry->repeat.View())
                dialogs_.ShowMessage(texts::ProgramTitle, texts::PasswordMismatchMessage, TIcon::Error);
            else
                return std::move(entry->password);
        }
    }

private:
    template <typename TChange> void ChangeGauge(TChange change)
    {
        change();
        view_.GaugeChanged();
    }

    TMainForm& form_;
    TFormView& view_;
    TDialogs& dialogs_;
};

TMainForm::TMainForm(TFormView& view, TDialogs& dialogs) : view_(view), dialogs_(dialogs)
{
    // The window stops at the first failure and encrypts what the companion refuses without --force.
    options_.keepGoing = false;
    options_.refuseServerCode = false;
    if (const TMenuItem* modern = FindMenuItem("mnuOperateM1"))
        SetModernLayout(modern->checkedAtStart);
    if (const TMenuItem* locked = FindMenuItem("mnuOperateL1"); locked != nullptr && locked->checkedAtStart)
        SetLockedLayout(true);
    for (const TMenu& menu : MainMenu())
        for (const TMenuItem& item : menu.items)
            for (const TMenuItem& choice : item.items)
                if (choice.command == TCommand::FallbackCharset && choice.checkedAtStart)
                    options_.fallbackCharset = choice.charset;
}

void TMainForm::Execute(const TMenuItem& item)
{
    switch (item.command) {
    case TCommand::None:
        break;
    case TCommand::ChooseFiles:
        ChooseFiles();
        break;
    case TCommand::ChooseFolders:
        ChooseFolders();
        break;
    case TCommand::Exit:
        view_.CloseWindow();
        break;
    case TCommand::Encrypt:
        Run(TBatchDirection::Encrypt);
        break;
    case TCommand::Decrypt:
        Run(TBatchDirection::Decrypt);
        break;
    case TCommand::ModernLayout:
        SetModernLayout(!ModernLayout());
        break;
    case TCommand::LockedLayout:
        SetLockedLayout(!LockedLayout());
        break;
    case TCommand::FallbackCharset:
        SetFallbackCharset(item.charset);
        break;
    case TCommand::CheckPages:
        CheckLastRun();
        break;
    case TCommand::HelpFile:
        view_.OpenHelpFile();
        break;
    case TCommand::About:
        view_.ShowAboutBox();
        break;
    }
}

bool TMainForm::Checked(const TMenuItem& item) const
{
    switch (item.command) {
    case TCommand::ModernLayout:
        return ModernLayout();
    case TCommand::LockedLayout:
        return LockedLayout();
    case TCommand::FallbackCharset:
        return item.charset == FallbackCharset();
    case TCommand::None:
    case TCommand::ChooseFiles:
    case TCommand::ChooseFolders:
    case TCommand::Exit:
    case TCommand::Encrypt:
    case TCommand::Decrypt:
    case TCommand::CheckPages:
    case TCommand::HelpFile:
    case TCommand::About:
        break;
    }
    return false;
}

void TMainForm::SetModernLayout(bool modern)
{
    if (modern)
        options_.layout = TPageLayout::Modern;
    else if (options_.layout == TPageLayout::Modern)
        options_.layout = TPageLayout::Classic;
}

void TMainForm::SetLockedLayout(bool locked)
{
    if (locked)
        options_.layout = TPageLayout::Locked;
    else if (options_.layout == TPageLayout::Locked)
        options_.layout = TPageLayout::Classic;
}

std::string_view TMainForm::PanelText(int panel) const
{
    return panel == 0 ? texts::ProgramTitle : std::string_view(hint_);
}

void TMainForm::ShowHint(std::string_view hint)
{
    if (hint == hint_)
        return;
    hint_ = hint;
    view_.StatusChanged();
}

void TMainForm::ChooseFiles()
{
    FilesChosen(dialogs_.ChooseOpenFiles(texts::OpenDialogFilter, lastChoiceFirst_));
}

void TMainForm::FilesChosen(std::vector<std::string> chosen)
{
    if (!chosen.empty())
        lastChoiceFirst_ = chosen.front();
    input_.SetPaths(std::move(chosen));
    input_.FitExtent([this](std::string_view entry) { return view_.TextWidth(TListId::Input, entry); });
    view_.ListChanged(TListId::Input);
}

void TMainForm::ChooseFolders()
{
    AddInputs(dialogs_.ChooseFolders(texts::InputFoldersInstruction));
}

void TMainForm::AddInputs(const std::vector<std::string>& paths)
{
    bool added = false;
    for (const std::string& path : paths) {
        const std::vector<std::string>& listed = input_.Paths();
        if (path.empty() || std::find(listed.begin(), listed.end(), path) != listed.end())
            continue;
        input_.Append(path);
        added = true;
    }
    if (!added)
        return;
    input_.FitExtent([this](std::string_view entry) { return view_.TextWidth(TListId::Input, entry); });
    view_.ListChanged(TListId::Input);
}

TBatchOutcome TMainForm::Run(TBatchDirection direction)
{
    TRunHost host(*this);
    TRunPlan plan;
    TBatchOutcome outcome = RunBatch(direction, host, options_, &plan);
    if (outcome.end != TBatchEnd::Foreseen) {
        // The pages the run wrote, from the plan it ran by: kept files and copies cannot be checked.
        lastRunPages_ = std::move(plan.walk.jobs);
        std::erase_if(lastRunPages_,
                      [&](const TJob& job) { return job.kind != TJobKind::Page || !host.written.contains(job.output); });
    }
    if (outcome.end == TBatchEnd::Failed)
        ReportFailure(outcome.failures.front().message);
    return outcome;
}

void TMainForm::CheckLastRun()
{
    if (lastRunPages_.empty()) {
        dialogs_.ShowMessage(texts::ProgramTitle, texts::NothingToCheckMessage, TIcon::Information);
        return;
    }
    const std::optional<std::vector<TCheckedPage>> checked = dialogs_.CheckPages(lastRunPages_);
    if (!checked) {
        dialogs_.ShowMessage(texts::ProgramTitle, texts::NoBrowserMessage, TIcon::Error);
        return;
    }
    std::size_t differing = 0;
    std::size_t unchecked = 0;
    std::vector<std::string> lines;
    for (const TCheckedPage& page : *checked) {
        differing += page.verdict == TCheckVerdict::Differs;
        unchecked += page.verdict == TCheckVerdict::Unchecked;
        lines.push_back(page.page + ": " +
                        (page.verdict == TCheckVerdict::Same ? std::string(texts::PageShowsSame) : page.description));
    }
    const std::string summary = std::string(texts::CheckSummaryHead) + std::to_string(checked->size()) +
                                std::string(texts::CheckSummaryPages) + std::to_string(differing) +
                                std::string(texts::CheckSummaryDiffering) + std::to_string(unchecked) +
                                std::string(texts::CheckSummaryUnchecked);
    view_.ShowCheckResult(summary, lines);
}

void TMainForm::OpenSelectedOutput(TViewer viewer)
{
    if (output_.Selected() == TFileList::NoSelection) {
        dialogs_.ShowMessage(texts::InformationCaption,
                             viewer == TViewer::WebBrowser ? texts::NothingToViewMessage : texts::NothingToEditMessage,
                             TIcon::Information);
        return;
    }
    dialogs_.OpenWith(viewer, output_.PathAt(output_.Selected()));
}

void TMainForm::ReportFailure(std::string_view message)
{
    try {
        dialogs_.ShowMessage(texts::ProgramTitle, FailureReportText(message), TIcon::Error);
    } catch (const std::exception&) {
        // Nothing is left to tell the user with; the window goes on.
    }
}

std::string TMainForm::OverwriteQuestion(const std::string& outputPath)
{
    // The path on a line of its own above the question.
    return outputPath + "\n" + std::string(texts::OverwriteQuestionTail);
}

} // namespace vantrell::form
