// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PasswordEntry.h"
#include "SiteWalk.h"

// Every box, chooser, launch, pause and password the windows show or start, declared once. Each platform
// implements it (ui/QtPlatform, winui/Platform_windows); tests answer it in advance with a scripted one. Texts are
// UTF-8, but a text may hold a path, and a path is bytes as the system gave them (on Linux they need not be UTF-8):
// decode them as file names.
namespace vantrell::form {

enum class TIcon { Question, Information, Error };
enum class TViewer { WebBrowser, TextEditor };

// One page of a run as the browser showed it beside its original.
enum class TCheckVerdict { Same, Differs, Unchecked };
struct TCheckedPage {
    std::string page;
    TCheckVerdict verdict = TCheckVerdict::Same;
    std::string description;  // why it could not be compared, or differs unlike below; "" to word it from below
    // What differs, for the window to word: each flag with what the original and the page showed.
    bool text = false;
    bool title = false;
    bool mode = false;
    bool charset = false;
    bool pixels = false;
    std::string originalTitle = {}, pageTitle = {};
    std::string originalMode = {}, pageMode = {};  // "standards", "quirks", or as the browser named it
    std::string originalCharset = {}, pageCharset = {};
};

// What the page check takes besides its pages: the last run's password for its locked pages ("" for none), and
// a call after each page, on the window's thread, with how many of how many are done.
struct TCheckRequest {
    std::string_view password;
    std::function<void(std::size_t done, std::size_t total)> progress;
};

// What a check came to: the pages checked, in order (fewer than asked when cancelled), or nothing when no page was
// checked, with why in the window's words ("": no browser was found).
struct TCheckOutcome {
    std::optional<std::vector<TCheckedPage>> pages;
    std::string_view whyNot;
};

class TDialogs {
public:
    virtual ~TDialogs() = default;

    // The main window the boxes are modal to, as its platform knows it (a QWidget*, an HWND); nullptr for none.
    // Only the platform looks inside.
    virtual void SetOwner(void* window) = 0;

    // A modal box with one OK button.
    virtual void ShowMessage(std::string_view caption, std::string_view text, TIcon icon) = 0;
    // A modal Yes/No box with a question mark, Yes the default; true on Yes.
    virtual bool AskYesNo(std::string_view caption, std::string_view text) = 0;
    // The folder chooser, opened at `startAt` (the home folder when it is "" or gone), with a way to make a new
    // folder; "" on Cancel or for a choice without a file-system path.
    virtual std::string ChooseFolder(std::string_view instruction, const std::string& startAt) = 0;
    // The chooser of input folders, several at once where the system allows; full paths, empty on Cancel.
    virtual std::vector<std::string> ChooseFolders(std::string_view instruction) = 0;
    // The open-file dialog with multiple selection, "Name|*.A;*.B|..." filters; full paths, empty on Cancel.
    virtual std::vector<std::string> ChooseOpenFiles(std::string_view filter, const std::string& startAt) = 0;
    // Starts the viewer on one file, detached; failures are ignored.
    virtual void OpenWith(TViewer viewer, const std::string& path) = 0;
    // Hands a document or a "mailto:" link to the desktop's handler; true when a program took it.
    virtual bool OpenDocument(const std::string& document) = 0;
    // Shows each page job's output and its input in a browser, one result per job in order, off the window's
    // thread: the window keeps drawing, shows the progress and a way to cancel, and takes no other command. A
    // cancelled check gives the pages done before; no pages when no browser starts. A platform without a browser
    // keeps this, and the user is told none is there.
    virtual TCheckOutcome CheckPages(const std::vector<TJob>& jobs, const TCheckRequest& request)
    {
        static_cast<void>(jobs);
        static_cast<void>(request);
        return {};
    }
    // Blocks; the run does not return to the window's message loop meanwhile.
    virtual void Pause(int milliseconds) = 0;
    // The small password dialog, masked fields, owned by the main window: one field, or two when `twice`
    // (Encrypt). Nothing on Cancel.
    virtual std::optional<TPasswordEntry> AskPassword(bool twice) = 0;
};

} // namespace vantrell::form
