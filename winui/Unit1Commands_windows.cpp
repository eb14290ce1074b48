// SPDX-License-Identifier: MIT
#include "Unit1_windows.h"

#include <shellapi.h>

#include <algorithm>
#include <exception>

#include "Exception.h"
#include "Texts.h"
#include "Unit2_windows.h"

// The main window's commands: each menu item, button, accelerator and drop, run inside Dispatch.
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

void TfrmMain::OnCommand(WORD command)
{
    switch (command) {
    case cmdFileAdd:
        Dispatch([this] { BitBtn1Click(); });
        break;
    case cmdFileExit:
        mnuFileExit1Click();
        break;
    case cmdFileAddDir:
        Dispatch([this] { form_.ChooseFolders(); });
        break;
    case cmdEncrypt:
        Dispatch([this] { mnuOperateE1Click(); });
        break;
    case cmdDecrypt:
        Dispatch([this] { mnuOperateU1Click(); });
        break;
    case cmdView:
        Dispatch([this] { Button3Click(); });
        break;
    case cmdEdit:
        Dispatch([this] { Button4Click(); });
        break;
    case cmdHelpFile:
        Dispatch([this] { mnuHelpFile1Click(); });
        break;
    case cmdHelpAbout:
        mnuHelpAbout1Click();
        break;
    default:
        if (command >= cmdMenuFirst)
            OnMenuItem(command);
        break;
    }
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

void TfrmMain::BitBtn1Click()
{
    form_.FilesChosen(platform_.ChooseOpenFiles(hwnd_, texts::OpenDialogFilter, form_.LastChoiceFirst()));
}

void TfrmMain::mnuOperateE1Click()
{
    form_.Run(TBatchDirection::Encrypt);
}

void TfrmMain::mnuOperateU1Click()
{
    form_.Run(TBatchDirection::Decrypt);
}

void TfrmMain::Button3Click()
{
    form_.OpenSelectedOutput(form::TViewer::WebBrowser);
}

void TfrmMain::Button4Click()
{
    form_.OpenSelectedOutput(form::TViewer::TextEditor);
}

void TfrmMain::mnuHelpFile1Click()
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
            platform_.OpenDocument(hwnd_, Narrow(candidate));
            return;
        }
    }
}

void TfrmMain::mnuHelpAbout1Click()
{
    AboutBox_->Show();
}

void TfrmMain::mnuFileExit1Click()
{
    DestroyWindow(hwnd_);
}

} // namespace vantrell
