// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Dialogs.h"

namespace vantrell {

// The real boxes, dialogs and launches: MessageBoxW, SHBrowseForFolderW, IFileOpenDialog, GetOpenFileNameW,
// ShellExecuteW, Sleep, the password dialog, the page check. Texts and paths travel as UTF-8 and become UTF-16 for
// the W calls; the boxes are owned by the window the main window gives (an HWND).
class TSystemPlatform : public form::TDialogs {
public:
    void SetOwner(void* window) override;
    void ShowMessage(std::string_view caption, std::string_view text, form::TIcon icon) override;
    bool AskYesNo(std::string_view caption, std::string_view text) override;
    std::string ChooseFolder(std::string_view instruction, const std::string& startAt) override;
    std::vector<std::string> ChooseFolders(std::string_view instruction) override;
    std::vector<std::string> ChooseOpenFiles(std::string_view filter, const std::string& startAt) override;
    // Notepad, or whatever opens .htm files; the result is not looked at.
    void OpenWith(form::TViewer viewer, const std::string& path) override;
    // The shell's "open"; true when it started something.
    bool OpenDocument(const std::string& document) override;
    // In the browser verify drives, behind a box with the progress and 取消 (CheckProgress_windows.cpp).
    form::TCheckOutcome CheckPages(const std::vector<TJob>& jobs, const form::TCheckRequest& request) override;
    void Pause(int milliseconds) override;
    std::optional<form::TPasswordEntry> AskPassword(bool twice) override;

private:
    HWND owner_ = nullptr;
};

// UTF-8 to UTF-16 and back for the W calls; bytes that are not UTF-8 become U+FFFD rather than nothing.
std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// What the open-file dialog gives back with multiple selection (the folder, then each name, each ended by a zero)
// as full paths: the folder, one "\" unless it already ends in one, and the name; a name that starts with "\" or
// has ":\" as its second and third characters stands for itself. A single string is one full path.
std::vector<std::wstring> JoinChosenNames(const std::vector<std::wstring>& parts);

} // namespace vantrell
