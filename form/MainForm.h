// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BatchRun.h"
#include "Crypto.h"
#include "Dialogs.h"
#include "FileList.h"
#include "Gauge.h"
#include "Menu.h"
#include "PasswordEntry.h"
#include "SiteWalk.h"

// The main window without a toolkit: its lists, its gauge and its status bar as state, and what each command and
// each call of the run flow does to them. A window (Qt, Windows API) owns one TMainForm, implements TFormView to
// draw that state, hands it the platform's TDialogs, and passes every menu item and button to it.
namespace vantrell::form {

enum class TListId { Input, Output };

// What the form asks of the window that draws it: drawing, and the commands that are the window's own.
class TFormView {
public:
    virtual ~TFormView() = default;

    // The result of a check: the summary above one line per page, in order.
    virtual void ShowCheckResult(const std::string& summary, const std::vector<std::string>& lines) = 0;

    // Width in pixels of `path` as the list draws it, in the list's font.
    virtual int TextWidth(TListId list, std::string_view path) = 0;

    // Draw again. A run never returns to the message loop between files, so ListChanged and GaugeChanged must
    // draw at once where the user should see each step (the gauge: whenever its whole percentage changes).
    virtual void ListChanged(TListId list) = 0;
    virtual void GaugeChanged() = 0;
    virtual void StatusChanged() = 0;
    // A run ended: draw panel 1 again (it says how the run ended until the next hint), and when `warnings` holds
    // any, show them in a list the user can read, select and copy, the window staying usable.
    virtual void RunEnded(const std::vector<std::string>& warnings) = 0;

    // The commands that are windows rather than state: closing the main window, showing the About box, and the
    // help file, found where each system keeps it.
    virtual void CloseWindow() = 0;
    virtual void ShowAboutBox() = 0;
    virtual void OpenHelpFile() = 0;
};

class TMainForm {
public:
    static constexpr int CompletionPauseMs = 1000;

    TMainForm(TFormView& view, TDialogs& dialogs);

    // What choosing `item` of the menu table does, its check marks included; a button does what its item does.
    void Execute(const TMenuItem& item);
    // Whether `item` shows its check mark now: both layout checks and the character-set choices follow the form.
    bool Checked(const TMenuItem& item) const;

    TFileList& InputList() { return input_; }
    TFileList& OutputList() { return output_; }
    const TFileList& InputList() const { return input_; }
    const TFileList& OutputList() const { return output_; }
    TFileList& List(TListId list) { return list == TListId::Input ? input_ : output_; }

    // Min, max and position of Gauge1. Whoever changes it calls GaugeChanged.
    TGaugeState& Gauge() { return gauge_; }
    void GaugeChanged() { view_.GaugeChanged(); }

    // SB1: panel 0 is the program's title, panel 1 the current hint, else how the last run ended (RunSummary),
    // which the next hint that is not "" replaces for good.
    std::string_view PanelText(int panel) const;
    void ShowHint(std::string_view hint);

    // BitBtn1 and mnuFileAdd1: the open dialog, then FilesChosen. The chosen files replace the input list, so a
    // Cancel (an empty choice) empties it. The dialog starts next time at the first file of the last non-empty
    // choice.
    void ChooseFiles();
    void FilesChosen(std::vector<std::string> chosen);
    const std::string& LastChoiceFirst() const { return lastChoiceFirst_; }

    // mnuFileAddDir1 (the folder chooser), and files or folders dropped on the input list (WM_DROPFILES): added
    // at the end of the input list, each path once. A run walks a listed folder as vantrell-cli -r does.
    void ChooseFolders();
    void AddInputs(const std::vector<std::string>& paths);
    // Delete in the input list: its selected entry goes, nothing is selected after.
    void DeleteSelectedInputs();

    // Button1/mnuOperateE1 and Button2/mnuOperateU1: the run over the input list (RunBatch), each of its calls
    // answered as TDialogs's comments say: the empty-list and no-folder messages in a question-mark box captioned
    // with the title; the folder chooser with "请选择保存目录："; the overwrite question as the path, a line end, and
    // "此文件已存在，是否覆盖？"; each output written or kept appended to the output list (its selection kept) and
    // the extent fitted; the gauge 0..count stepped per file, a done run paused 1000 ms then set back to 0, a
    // failed one left where it stopped and its first failure reported.
    // After the run (the failure report first), panel 1 tells how it ended and the view is given the run's
    // warnings and skipped entries (RunWarnings). The output folder chooser opens at the last folder chosen.
    TBatchOutcome Run(TBatchDirection direction);

    // The added 已有文件 choices: every overwrite question of a run asked, or answered for it.
    TExistingFiles ExistingFiles() const { return existing_; }
    void SetExistingFiles(TExistingFiles existing) { existing_ = existing; }
    const std::string& LastOutputFolder() const { return lastOutputFolder_; }

    // mnuOperateM1 and the mnuCharset1 group, as Encrypt reads them; at start as the menu table checks them.
    bool ModernLayout() const { return options_.layout == TPageLayout::Modern; }
    void SetModernLayout(bool modern);
    // mnuOperateL1: the locked layout, exclusive with the modern one (checking either unchecks the other; neither
    // is classic). Its password is asked for by each run that needs it: two entries that differ or an empty one
    // are told in a box and asked again, Cancel stops the run with nothing written.
    bool LockedLayout() const { return options_.layout == TPageLayout::Locked; }
    void SetLockedLayout(bool locked);
    TDoubleByteSet FallbackCharset() const { return options_.fallbackCharset; }
    // A set the user chose decides: the detector is asked no more.
    void SetFallbackCharset(TDoubleByteSet set)
    {
        options_.fallbackCharset = set;
        options_.detectCharset = false;
    }

    // mnuOperateK1: the pages the last run wrote (in run order), each beside its input, checked through the
    // dialogs and listed; a box says so when no run wrote a page yet or no browser starts. A run that foresaw a
    // message and wrote nothing leaves the last run's pages as they were. The gauge counts the pages checked and
    // panel 1 says how far the check is; a cancelled check lists the pages done. The password the last run was
    // given opens its locked pages, and is wiped once the check is done (a later check has none). While the check
    // runs, every other command does nothing.
    void CheckLastRun();
    bool Checking() const { return checking_; }
    bool HoldsCheckPassword() const { return checkPassword_.has_value(); }
    // One line of the check's result: the page, ": ", then its description or what differs, in Chinese.
    static std::string CheckLine(const TCheckedPage& page);

    // Button3 and Button4: the selected output in the viewer, or the information box when nothing is selected.
    void OpenSelectedOutput(TViewer viewer);

    // The failure box: the title as caption, the message with its full stop (FailureReportText), the error icon.
    // A failure of the box itself is swallowed: nothing is left to tell the user with.
    void ReportFailure(std::string_view message);

    // The text of the overwrite question for `outputPath`.
    static std::string OverwriteQuestion(const std::string& outputPath);

    // What a run tells after it, one row each, in Chinese: each written file's warnings (the companion's reasons)
    // in input order, then each entry the walk skipped.
    static std::vector<std::string> RunWarnings(const std::vector<TNotedFile>& notes,
                                                const std::vector<TSkipped>& skipped);
    // Panel 1 after a run: how many files it wrote, kept and failed.
    static std::string RunSummary(TBatchEnd end, std::size_t written, std::size_t kept, std::size_t failed);
    // The failure report's text: an added message in its Chinese wording, else the message with its full stop.
    static std::string WindowFailureText(std::string_view message);

private:
    class TRunHost;

    TFormView& view_;
    TDialogs& dialogs_;
    TFileList input_;
    TFileList output_;
    TGaugeState gauge_;
    std::string hint_;
    std::string summary_;
    std::string lastChoiceFirst_;
    std::string lastOutputFolder_;
    TExistingFiles existing_ = TExistingFiles::Ask;
    TBatchOptions options_;
    std::vector<TJob> lastRunPages_;
    std::optional<crypto::TSecret> checkPassword_;  // the last run's, for its check alone
    bool checking_ = false;
};

} // namespace vantrell::form
