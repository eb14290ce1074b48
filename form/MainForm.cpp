// SPDX-License-Identifier: MIT
#include "MainForm.h"

#include <algorithm>
#include <exception>
#include <set>
#include <thread>
#include <utility>

#include "Crypto.h"
#include "FolderList.h"
#include "Menu.h"
#include "OutputPath.h"
#include "LockedPage.h"
#include "PageLayout.h"
#include "RunPlan.h"
#include "ScriptPage.h"
#include "ServerCode.h"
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
        // Cancel leaves `folder` empty but keeps the remembered folder, so the next chooser still
        // opens where the last real choice was made.
        folder = dialogs_.ChooseFolder(texts::OutputDirInstruction, form_.lastOutputFolder_);
        if (!folder.empty())
            form_.lastOutputFolder_ = folder;
        return folder;
    }
    // As many files at once as the machine has processors: the questions and the list are the one worker's.
    unsigned Workers() override { return std::max(1U, std::thread::hardware_concurrency()); }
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
        // A standing choice from the menu answers without a box; only Ask goes on to the question.
        switch (form_.existing_) {
        case TExistingFiles::OverwriteAll:
            return true;
        case TExistingFiles::KeepAll:
            return false;
        case TExistingFiles::Ask:
            break;
        }
        return dialogs_.AskYesNo(texts::ProgramTitle, OverwriteQuestion(outputPath));
    }

    // A kept file is listed as a written one is.
    void AppendOutput(const std::string& path, TOutputFate fate) override
    {
        // Run later looks up each job's output in this set to decide which pages can be checked.
        // Being a set, it counts a path once however often it is reported, while `kept` counts
        // every report.
        if (fate == TOutputFate::Written)
            written.insert(path);
        else
            ++kept;
        form_.output_.Append(path);
        // Fitted before the view is told, so the control finds the new extent when it redraws.
        // Only the row just added is measured.
        form_.output_.FitExtent([this](std::string_view entry) { return view_.TextWidth(TListId::Output, entry); });
        view_.ListChanged(TListId::Output);
    }

    void CompletionPause() override { dialogs_.Pause(CompletionPauseMs); }

    std::string folder;             // the output folder chosen
    std::set<std::string> written;  // what this run wrote, kept files left out
    std::size_t kept = 0;
    // Run reads this after the batch: while it is false, a password left over from an earlier run
    // is dropped.
    bool askedPassword = false;
    std::optional<crypto::TSecret> AskPassword(bool twice) override
    {
        // Asks again after an empty or mismatched entry, and ends only with a usable password or
        // on Cancel. The repeat field is compared only when `twice` is set.
        for (;;) {
            askedPassword = true;
            std::optional<TPasswordEntry> entry = dialogs_.AskPassword(twice);
            if (!entry)
                return std::nullopt;
            if (entry->password.Empty())
                dialogs_.ShowMessage(texts::ProgramTitle, texts::PasswordEmptyMessage, TIcon::Error);
            else if (twice && entry->password.View() != entry->repeat.View())
                dialogs_.ShowMessage(texts::ProgramTitle, texts::PasswordMismatchMessage, TIcon::Error);
            else {
                // The check after the run opens its locked pages with it; nothing else keeps it.
                form_.checkPassword_.emplace(entry->password.View());
                // The copy for the check is made before this move; the other way round it would
                // read an entry already given away.
                return std::move(entry->password);
            }
        }
    }

private:
    // Every gauge setter goes through here, so the view hears of a change only after the value is
    // in place.
    template <typename TChange> void ChangeGauge(TChange change)
    {
        change();
        view_.GaugeChanged();
    }

    // References only: the host lives on Run's stack, and the form, view and dialogs outlast it.
    TMainForm& form_;
    TFormView& view_;
    TDialogs& dialogs_;
};

// Takes the starting options from the menu table, so an item's check mark and the option behind it
// agree from the start.
TMainForm::TMainForm(TFormView& view, TDialogs& dialogs) : view_(view), dialogs_(dialogs)
{
    // The window stops at the first failure and encrypts what the companion refuses without --force.
    options_.keepGoing = false;
    options_.refuseServerCode = false;
    if (const TMenuItem* modern = FindMenuItem("mnuOperateM1"))
        SetModernLayout(modern->checkedAtStart);
    // Applied after the modern item: if the table marks both, Locked replaces Modern.
    if (const TMenuItem* locked = FindMenuItem("mnuOperateL1"); locked != nullptr && locked->checkedAtStart)
        SetLockedLayout(true);
    // The charset choices sit one level down, in the items of a menu item. If several are marked,
    // the last one is taken.
    for (const TMenu& menu : MainMenu())
        for (const TMenuItem& item : menu.items)
            for (const TMenuItem& choice : item.items)
                if (choice.command == TCommand::FallbackCharset && choice.checkedAtStart)
                    options_.fallbackCharset = choice.charset;
}

void TMainForm::Execute(const TMenuItem& item)
{
    // The check runs with the window's loop going: a command reaching the form meanwhile is left undone.
    if (checking_)
        return;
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
    case TCommand::ExistingFiles:
        SetExistingFiles(item.existing);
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
    case TCommand::ExistingFiles:
        return item.existing == existing_;
    // Spelled out without a default, so a compiler that warns about unhandled enumerators points
    // here when a command is added.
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

// Modern and Locked are values of the same field, so turning one on turns the other off. Turning
// Modern off falls back to Classic only if Modern is the current layout: with Locked set,
// SetModernLayout(false) changes nothing.
void TMainForm::SetModernLayout(bool modern)
{
    if (modern)
        options_.layout = TPageLayout::Modern;
    else if (options_.layout == TPageLayout::Modern)
        options_.layout = TPageLayout::Classic;
}

// The counterpart of SetModernLayout, with the same guard: switching Locked off while Modern is
// set leaves Modern in place.
void TMainForm::SetLockedLayout(bool locked)
{
    if (locked)
        options_.layout = TPageLayout::Locked;
    else if (options_.layout == TPageLayout::Locked)
        options_.layout = TPageLayout::Classic;
}

// Any panel but 0 shows the hint, or the summary while there is no hint. The view returned points
// into the form's own strings, so it must be used before either changes.
std::string_view TMainForm::PanelText(int panel) const
{
    if (panel == 0)
        return texts::ProgramTitle;
    return hint_.empty() ? std::string_view(summary_) : std::string_view(hint_);
}

void TMainForm::ShowHint(std::string_view hint)
{
    // An unchanged hint stops here. That also protects the summary: clearing a hint that is
    // already empty neither touches it nor redraws.
    if (hint == hint_)
        return;
    hint_ = hint;
    // A real hint discards the summary for good. After a summary, a hint and then an empty hint,
    // the panel is blank; the summary does not return.
    if (!hint_.empty())
        summary_.clear();
    view_.StatusChanged();
}

void TMainForm::ChooseFiles()
{
    FilesChosen(dialogs_.ChooseOpenFiles(texts::OpenDialogFilter, lastChoiceFirst_));
}

// Replaces the input list instead of adding to it, so an empty choice empties the list. The first
// path is remembered as the place the next chooser opens, and an empty choice leaves that memory
// alone.
void TMainForm::FilesChosen(std::vector<std::string> chosen)
{
    // Read before the move below takes the paths away.
    if (!chosen.empty())
        lastChoiceFirst_ = chosen.front();
    input_.SetPaths(std::move(chosen));
    input_.FitExtent([this](std::string_view entry) { return view_.TextWidth(TListId::Input, entry); });
    view_.ListChanged(TListId::Input);
}

void TMainForm::DeleteSelectedInputs()
{
    const int selected = input_.Selected();
    if (selected == TFileList::NoSelection)
        return;
    input_.RemoveAt(selected);
    // RemoveAt forgot the old measure, so every remaining row is measured again and the extent can
    // shrink when the widest entry goes.
    input_.FitExtent([this](std::string_view entry) { return view_.TextWidth(TListId::Input, entry); });
    view_.ListChanged(TListId::Input);
}

void TMainForm::ChooseFolders()
{
    AddInputs(dialogs_.ChooseFolders(texts::InputFoldersInstruction));
}

// Adds to the list and skips empty paths and those already in it. Paths are compared byte for
// byte, so "/a" and "/a/" count as two entries.
void TMainForm::AddInputs(const std::vector<std::string>& paths)
{
    bool added = false;
    for (const std::string& path : paths) {
        // The list grows inside the loop, so a path given twice in one call is found here the
        // second time and added once.
        const std::vector<std::string>& listed = input_.Paths();
        if (path.empty() || std::find(listed.begin(), listed.end(), path) != listed.end())
            continue;
        input_.Append(path);
        added = true;
    }
    // With nothing new, the list is neither measured nor redrawn.
    if (!added)
        return;
    input_.FitExtent([this](std::string_view entry) { return view_.TextWidth(TListId::Input, entry); });
    view_.ListChanged(TListId::Input);
}

// RunBatch does the work and calls back through the host, which gathers what was written and kept,
// while `plan` receives the jobs and the skipped entries. What follows turns these into the state
// for a later check, the failure box, the summary and the warnings. An end of Foreseen leaves the
// previous run's pages, password and summary as they were.
TBatchOutcome TMainForm::Run(TBatchDirection direction)
{
    TRunHost host(*this);
    TRunPlan plan;
    TBatchOutcome outcome = RunBatch(direction, host, options_, &plan);
    if (outcome.end != TBatchEnd::Foreseen) {
        // A run that asked no password leaves none for its check.
        if (!host.askedPassword)
            checkPassword_.reset();
        // The pages the run wrote, from the plan it ran by: kept files and copies cannot be checked.
        lastRunPages_ = std::move(plan.walk.jobs);
        // Jobs a failed run did not get to are dropped too, as their outputs never entered
        // `written`; the pages written before the failure stay and can be checked.
        std::erase_if(lastRunPages_,
                      [&](const TJob& job) { return job.kind != TJobKind::Page || !host.written.contains(job.output); });
    }
    // Relies on a Failed end carrying at least one failure, since front() needs an element. The
    // box comes before the summary is set.
    if (outcome.end == TBatchEnd::Failed)
        ReportFailure(outcome.failures.front().message);
    if (outcome.end != TBatchEnd::Foreseen) {
        // The summary stands in panel 1 from now on; the hint of the button pressed is gone with the run.
        hint_.clear();
        summary_ = RunSummary(outcome.end, host.written.size(), host.kept, outcome.failures.size());
        // Only `jobs` was moved out of the plan above, so `skipped` is still whole here.
        view_.RunEnded(RunWarnings(outcome.notes, plan.walk.skipped));
    }
    return outcome;
}

// Hands the last run's pages to the platform's check, shows progress while it runs, then counts
// the verdicts and words one line per page. The page list stays, so the same run can be checked
// again.
void TMainForm::CheckLastRun()
{
    if (lastRunPages_.empty()) {
        dialogs_.ShowMessage(texts::ProgramTitle, texts::NothingToCheckMessage, TIcon::Information);
        return;
    }
    // Taken for this check: wiped when it ends, however it ends.
    const std::optional<crypto::TSecret> password = std::move(checkPassword_);
    // Moving from an optional leaves it holding a value, so it must be emptied explicitly. A
    // second check of the same run therefore goes without a password.
    checkPassword_.reset();
    // The number asked for, compared at the end with the number checked to recognise a cancelled
    // check.
    const std::size_t total = lastRunPages_.size();
    // Once the check has told its progress, the gauge goes back to 0 and panel 1 empties when it ends.
    struct TChecking {
        TMainForm& form;
        bool shown = false;
        explicit TChecking(TMainForm& f) : form(f) { form.checking_ = true; }
        // Runs on an exception as well. Without it `checking_` could stay set, and Execute would
        // ignore every later command.
        ~TChecking()
        {
            form.checking_ = false;
            if (!shown)
                return;
            form.summary_.clear();
            form.gauge_.SetProgress(form.gauge_.MinValue());
            form.view_.GaugeChanged();
            form.view_.StatusChanged();
        }
    };
    // Declared outside the block so that the result survives it: the guard ends first, and the
    // boxes and results below appear with the gauge reset and commands accepted again.
    TCheckOutcome outcome;
    {
        TChecking checking(*this);
        // Holds a reference to `checking`, so it must not be called once CheckPages has returned.
        const auto progress = [this, &checking](std::size_t done, std::size_t of) {
            // The gauge gets its range on the first report only. A check that never reports, for
            // want of a browser say, leaves the gauge and the summary of the run untouched.
            if (!checking.shown) {
                checking.shown = true;
                gauge_.SetMinValue(0);
                gauge_.SetMaxValue(static_cast<int>(of));
            }
            hint_.clear();
            summary_ = std::string(texts::CheckProgressHead) + std::to_string(done) +
                       std::string(texts::CheckProgressOf) + std::to_string(of);
            gauge_.SetProgress(static_cast<int>(done));
            view_.GaugeChanged();
            view_.StatusChanged();
        };
        // Only a view: the secret itself is the local above, which lives until this method
        // returns.
        const TCheckRequest request{.password = password ? password->View() : std::string_view(),
                                    .progress = progress};
        outcome = dialogs_.CheckPages(lastRunPages_, request);
    }
    const std::optional<std::vector<TCheckedPage>>& checked = outcome.pages;
    // No page list means nothing was checked, unlike an empty list from an early cancel. An empty
    // reason stands for the usual message that no browser was found.
    if (!checked) {
        dialogs_.ShowMessage(texts::ProgramTitle, outcome.whyNot.empty() ? texts::NoBrowserMessage : outcome.whyNot,
                             TIcon::Error);
        return;
    }
    std::size_t differing = 0;
    std::size_t unchecked = 0;
    std::vector<std::string> lines;
    for (const TCheckedPage& page : *checked) {
        // Each comparison adds 1 or 0.
        differing += page.verdict == TCheckVerdict::Differs;
        unchecked += page.verdict == TCheckVerdict::Unchecked;
        lines.push_back(CheckLine(page));
    }
    std::string summary;
    // Fewer results than pages asked for means the check was cancelled. With 10 asked and 4
    // checked, a sentence naming both numbers comes first, and the usual summary after it counts
    // only the 4.
    if (checked->size() < total)
        summary = std::string(texts::CheckCancelledHead) + std::to_string(total) +
                  std::string(texts::CheckCancelledPages) + std::to_string(checked->size()) +
                  std::string(texts::CheckCancelledTail);
    summary += std::string(texts::CheckSummaryHead) + std::to_string(checked->size()) +
               std::string(texts::CheckSummaryPages) + std::to_string(differing) +
               std::string(texts::CheckSummaryDiffering) + std::to_string(unchecked) +
               std::string(texts::CheckSummaryUnchecked);
    view_.ShowCheckResult(summary, lines);
}

// Words one page's result, with the first match deciding: the same, then a ready description, then
// the parts that differ.
std::string TMainForm::CheckLine(const TCheckedPage& page)
{
    const std::string head = page.page + ": ";
    if (page.verdict == TCheckVerdict::Same)
        return head + std::string(texts::PageShowsSame);
    // A description replaces the wording from the flags, even when some of them are set.
    if (!page.description.empty())
        return head + page.description;
    // Translates the two names FormResult produces; a mode the browser named otherwise is shown as
    // it came.
    const auto mode = [](const std::string& name) {
        if (name == "standards")
            return std::string(texts::CheckStandardsMode);
        if (name == "quirks")
            return std::string(texts::CheckQuirksMode);
        return name;
    };
    const auto both = [](const std::string& original, const std::string& shown) {
        return std::string(texts::CheckBothHead) + original + std::string(texts::CheckBothPage) + shown +
               std::string(texts::CheckBothTail);
    };
    std::string parts;
    // The separator goes in front of each part but the first, so a title and a charset difference
    // give two parts with one separator between them.
    const auto add = [&parts](const std::string& part) {
        parts += (parts.empty() ? "" : std::string(texts::CheckPartSeparator)) + part;
    };
    if (page.text)
        add(std::string(texts::CheckTextDiffers));
    if (page.title)
        add(std::string(texts::CheckTitleDiffers) + both("“" + page.originalTitle + "”", "“" + page.pageTitle + "”"));
    if (page.mode)
        add(std::string(texts::CheckModeDiffers) + both(mode(page.originalMode), mode(page.pageMode)));
    if (page.charset)
        add(std::string(texts::CheckCharsetDiffers) + both(page.originalCharset, page.pageCharset));
    if (page.pixels)
        add(std::string(texts::CheckPixelsDiffers));
    return head + parts;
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
    // Contained here so that Run still sets its summary and tells the view it ended when the box
    // itself fails.
    try {
        dialogs_.ShowMessage(texts::ProgramTitle, WindowFailureText(message), TIcon::Error);
    } catch (const std::exception&) {
        // Nothing is left to tell the user with; the window goes on.
    }
}

std::string TMainForm::OverwriteQuestion(const std::string& outputPath)
{
    // The path on a line of its own above the question.
    return outputPath + "\n" + std::string(texts::OverwriteQuestionTail);
}

// Builds the rows file by file, then one for each skipped entry. A single file can give several:
// one per limit, and one each for a guessed charset, server code and old text that stays.
std::vector<std::string> TMainForm::RunWarnings(const std::vector<TNotedFile>& notes,
                                                const std::vector<TSkipped>& skipped)
{
    std::vector<std::string> rows;
    const std::string head(texts::WarningHead);
    const std::string separator(texts::WarningSeparator);
    for (const TNotedFile& file : notes) {
        const bool guessed = !file.notes.guessedSet.empty();
        // Passed to LimitsToTell and read again for the guess row, so that call has to come first.
        bool classicGuess = false;
        for (const std::string& limit : LimitsToTell(file.notes, classicGuess))
            rows.push_back(head + file.item + separator + std::string(WindowLimitText(limit)));
        // A detected charset is named twice in its row, a default one once. The classic remark, if
        // any, goes before the closing advice.
        if (guessed) {
            const std::string& set = file.notes.guessedSet;
            std::string row = head + file.item + separator + std::string(texts::GuessedSetHead);
            if (file.notes.setDetected)
                row += std::string(texts::GuessedSetDetected) + set + std::string(texts::GuessedSetDetectedTaken) + set +
                       std::string(texts::GuessedSetDetectedTail);
            else
                row += std::string(texts::GuessedSetDefault) + set + std::string(texts::GuessedSetDefaultTail);
            if (classicGuess)
                row += texts::GuessedSetClassic;
            rows.push_back(row + std::string(texts::GuessedSetAdvice));
        }
        // An empty tag means there is no server code to report, and the line number is then not
        // used.
        if (!file.notes.serverTag.empty())
            rows.push_back(head + file.item + separator + std::string(texts::ServerCodeLineHead) +
                           std::to_string(file.notes.serverLine) + std::string(texts::ServerCodeLineTail) +
                           file.notes.serverTag + std::string(ServerCodeKeptWindowTail));
        if (!file.notes.oldTextStays.empty())
            rows.push_back(head + file.item + separator + std::string(texts::OldTextStaysHead) +
                           file.notes.oldTextStays + std::string(texts::OldTextStaysTail));
    }
    for (const TSkipped& entry : skipped)
        rows.push_back(std::string(texts::SkippedHead) + entry.path + std::string(texts::SkippedOpen) +
                       std::string(WindowSkipReason(entry.reason)) + std::string(texts::SkippedClose));
    return rows;
}

// A failed run changes only the opening words; the counts of written, kept and failed files follow
// in the same order either way.
std::string TMainForm::RunSummary(TBatchEnd end, std::size_t written, std::size_t kept, std::size_t failed)
{
    return std::string(end == TBatchEnd::Failed ? texts::SummaryFailedHead : texts::SummaryDoneHead) +
           std::to_string(written) + std::string(texts::SummaryWritten) + std::to_string(kept) +
           std::string(texts::SummaryKept) + std::to_string(failed) + std::string(texts::SummaryFailed);
}

// Rewords a failure for the window. The fixed wordings are tried in order and the first that
// recognises the message wins, then the wide-text pattern; anything else goes to
// FailureReportText.
std::string TMainForm::WindowFailureText(std::string_view message)
{
    for (const TNamedMessage* wording :
         {&WrongPasswordWording, &NoPasswordWording, &NotScriptPageWording, &AlreadyScriptPageWording, &NotTextWording})
        if (std::optional<std::string> text = wording->WindowText(message))
            return *std::move(text);
    if (message.starts_with(WideTextHead) && message.ends_with(WideTextTail)) {
        const std::string_view middle =
            message.substr(WideTextHead.size(), message.size() - WideTextHead.size() - WideTextTail.size());
        // Searched from the end, so if the text before the separator happens to contain the same
        // words, it stays whole and the split falls at the last one. Without a separator the
        // message takes the general wording below.
        if (const std::size_t kind = middle.rfind(WideTextKind); kind != std::string_view::npos)
            return std::string(WideTextWindowHead) + std::string(middle.substr(0, kind)) +
                   std::string(WideTextWindowKind) + std::string(middle.substr(kind + WideTextKind.size())) +
                   std::string(WideTextWindowTail);
    }
    return FailureReportText(message);
}

} // namespace vantrell::form
