// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MainForm.h"

namespace vantrell {

// Every message box, dialog, launch and pause of the Windows window goes through here, so tests can answer in
// advance. Texts and paths travel as UTF-8; the system side turns them into UTF-16 for the W calls.
class TWinPlatform {
public:
    using TIcon = form::TIcon;
    using TViewer = form::TViewer;

    virtual ~TWinPlatform() = default;

    // A modal box with one OK button.
    virtual void ShowMessage(HWND owner, std::string_view caption, std::string_view text, TIcon icon) = 0;
    // A modal Yes/No box with the question mark, Yes the default; true on Yes.
    virtual bool AskYesNo(HWND owner, std::string_view caption, std::string_view text) = 0;
    // The folder chooser; empty on Cancel or for an item with no file-system path.
    virtual std::string ChooseFolder(HWND owner, std::string_view instruction) = 0;
    // The chooser of input folders, several at once; full paths, empty on Cancel.
    virtual std::vector<std::string> ChooseFolders(HWND owner, std::string_view instruction) = 0;
    // The open-file dialog with multiple selection; full paths, empty on Cancel.
    virtual std::vector<std::string> ChooseOpenFiles(HWND owner, std::string_view filter,
                                                     const std::string& startAt) = 0;
    // Start the viewer on one file; the result is not looked at.
    virtual void OpenWith(HWND owner, TViewer viewer, const std::string& path) = 0;
    // Hand a document or a "mailto:" link to the shell's "open"; the result is not looked at.
    virtual void OpenDocument(HWND owner, const std::string& document) = 0;
    // Block the calling thread.
    virtual void Pause(int milliseconds) = 0;
    // The small password dialog: masked fields, one or two (`twice`), as UTF-8; the second is "" when asked once.
    // Nothing on Cancel.
    virtual std::optional<std::pair<std::string, std::string>> AskPassword(HWND owner, bool twice)
    {
        static_cast<void>(owner);
        static_cast<void>(twice);
        return std::nullopt;
    }
};

// The real one: MessageBoxW, SHBrowseForFolderW, IFileOpenDialog, GetOpenFileNameW, ShellExecuteW, Sleep.
class TSystemPlatform : public TWinPlatform {
public:
    void ShowMessage(HWND owner, std::string_view caption, std::string_view text, TIcon icon) override;
    bool AskYesNo(HWND owner, std::string_view caption, std::string_view text) override;
    std::string ChooseFolder(HWND owner, std::string_view instruction) override;
    std::vector<std::string> ChooseFolders(HWND owner, std::string_view instruction) override;
    std::vector<std::string> ChooseOpenFiles(HWND owner, std::string_view filter,
                                             const std::string& startAt) override;
    void OpenWith(HWND owner, TViewer viewer, const std::string& path) override;
    void OpenDocument(HWND owner, const std::string& document) override;
    void Pause(int milliseconds) override;
    std::optional<std::pair<std::string, std::string>> AskPassword(HWND owner, bool twice) override;
};

// UTF-8 to UTF-16 and back for the W calls; bytes that are not UTF-8 become U+FFFD rather than nothing.
std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// What the open-file dialog gives back with multiple selection (the folder, then each name, each ended by a zero)
// as full paths: the folder, one "\" unless it already ends in one, and the name; a name that starts with "\" or
// has ":\" as its second and third characters stands for itself. A single string is one full path.
std::vector<std::wstring> JoinChosenNames(const std::vector<std::wstring>& parts);

} // namespace vantrell
