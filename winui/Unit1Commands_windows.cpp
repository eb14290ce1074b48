// SPDX-License-Identifier: MIT
#include "Unit1_windows.h"

#include <shellapi.h>

#include <algorithm>
#include <exception>

#include "Exception.h"
#include "Texts.h"
#include "Unit1Warnings_windows.h"
#include "Unit2_windows.h"

// The main window's commands: each menu item, button, accelerator and drop handed to the form inside Dispatch, and
// the commands that are the window's own.
namespace vantrell {

template <typename Handler>
void TfrmMain::Dispatch(Handler handler)
{
    try {
        handler();
    } catch (const Exception& failure) {
        form_.ReportFailure(failure.Message());
    } catch (const std::exception& failure) {
        form_.ReportFailure(failure.what());
    }
}

void TfrmMain::OnCommand(WORD id)
{
    const form::TMenuItem* item = nullptr;
    switch (id) {
    case idButton3:
        Dispatch([this] { form_.OpenSelectedOutput(form::TViewer::WebBrowser); });
        return;
    case idButton4:
        Dispatch([this] { form_.OpenSelectedOutput(form::TViewer::TextEditor); });
        return;
    case idBitBtn1:
        item = form::FindMenuItem(form::TCommand::ChooseFiles);
        break;
    case idButton1:
        item = form::FindMenuItem(form::TCommand::Encrypt);
        break;
    case idButton2:
        item = form::FindMenuItem(form::TCommand::Decrypt);
        break;
    default: {
        const auto found = menuItems_.find(id);
        item = found == menuItems_.end() ? nullptr : found->second;
        break;
    }
    }
    if (item == nullptr)
        return;
    Dispatch([this, item] { form_.Execute(*item); });
    // Exit may have ended the window.
    if (hwnd_ != nullptr)
        SyncChecks();
}

void TfrmMain::FilesDropped(HDROP drop)
{
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring name(static_cast<size_t>(DragQueryFileW(drop, i, nullptr, 0)) + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
        paths.push_back(Narrow(name));
    }
    // The drop is ours to free, whatever the form makes of it.
    DragFinish(drop);
    Dispatch([&] { form_.AddInputs(paths); });
}

void TfrmMain::DeletePressed()
{
    Dispatch([this] { form_.DeleteSelectedInputs(); });
}

void TfrmMain::AddStartInputs(const std::vector<std::string>& paths)
{
    Dispatch([&] { form_.AddInputs(paths); });
}

std::vector<std::string> StartInputs(const wchar_t* commandLine)
{
    std::vector<std::string> paths;
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(commandLine, &count);
    if (arguments == nullptr)
        return paths;
    for (int i = 1; i < count; ++i) {
        if (arguments[i][0] == L'\0')
            continue;
        std::wstring full(32768, L'\0');
        const DWORD length = GetFullPathNameW(arguments[i], static_cast<DWORD>(full.size()), full.data(), nullptr);
        full.resize(length > 0 && length < full.size() ? length : 0);
        paths.push_back(Narrow(full.empty() ? std::wstring(arguments[i]) : full));
    }
    LocalFree(arguments);
    return paths;
}

void TfrmMain::ShowCheckResult(const std::string& summary, const std::vector<std::string>& lines)
{
    // The summary on top, one row per page below; the box is as wide as its widest row where the screen allows.
    std::vector<std::string> rows;
    rows.reserve(lines.size() + 1);
    rows.push_back(summary);
    rows.insert(rows.end(), lines.begin(), lines.end());
    if (!CheckResultBox_)
        CheckResultBox_ = std::make_unique<TRunWarningsBox>(*this, CheckResultTexts());
    CheckResultBox_->Show(rows);
}

void TfrmMain::OpenHelpFile()
{
    // The current folder first (the open dialog may have moved it), then the program's own; nothing when neither
    // holds the file, as no message is to be shown.
    std::wstring folder(32768, L'\0');
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    folder.resize(length < folder.size() ? length : 0);
    std::wstring program(32768, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
    program.erase(std::min(program.size(), program.find_last_of(L'\\')));
    for (std::wstring candidate : {folder, program}) {
        if (candidate.empty())
            continue;
        if (candidate.back() != L'\\')
            candidate += L'\\';
        candidate += L"Help.chm";
        const DWORD attributes = GetFileAttributesW(candidate.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            dialogs_.OpenDocument(Narrow(candidate));
            return;
        }
    }
}

void TfrmMain::ShowAboutBox()
{
    AboutBox_->Show();
}

void TfrmMain::CloseWindow()
{
    DestroyWindow(hwnd_);
}

} // namespace vantrell
