// SPDX-License-Identifier: MIT
#include "Platform_windows.h"

#include <commdlg.h>
#include <shobjidl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

namespace vantrell {

std::wstring Wide(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(), size);
    return result;
}

std::string Narrow(std::wstring_view utf16)
{
    if (utf16.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), result.data(), size, nullptr,
                        nullptr);
    return result;
}

std::vector<std::wstring> JoinChosenNames(const std::vector<std::wstring>& parts)
{
    if (parts.size() <= 1)
        return parts;
    std::wstring folder = parts.front();
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    std::vector<std::wstring> paths;
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::wstring& name = parts[i];
        const bool standsAlone =
            (!name.empty() && name[0] == L'\\') || (name.size() > 3 && name[1] == L':' && name[2] == L'\\');
        paths.push_back(standsAlone ? name : folder + name);
    }
    return paths;
}

namespace {

UINT IconFlag(form::TIcon icon)
{
    switch (icon) {
    case form::TIcon::Information:
        return MB_ICONINFORMATION;
    case form::TIcon::Error:
        return MB_ICONERROR;
    case form::TIcon::Question:
        break;
    }
    return MB_ICONQUESTION;
}

bool ShellOpen(HWND owner, const std::wstring& file, const std::wstring& parameters, const std::wstring& folder)
{
    const HINSTANCE started =
        ShellExecuteW(owner, L"open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                      folder.empty() ? nullptr : folder.c_str(), SW_SHOW);
    // Above 32 is success, as the call has always reported it.
    return reinterpret_cast<INT_PTR>(started) > 32;
}

std::wstring FolderOf(const std::wstring& path)
{
    const size_t cut = path.find_last_of(L"\\/:");
    if (cut == std::wstring::npos)
        return {};
    return path.substr(0, path[cut] == L':' ? cut + 1 : cut);
}

} // namespace

void TSystemPlatform::SetOwner(void* window)
{
    owner_ = static_cast<HWND>(window);
}

void TSystemPlatform::ShowMessage(std::string_view caption, std::string_view text, form::TIcon icon)
{
    MessageBoxW(owner_, Wide(text).c_str(), Wide(caption).c_str(), MB_OK | IconFlag(icon));
}

bool TSystemPlatform::AskYesNo(std::string_view caption, std::string_view text)
{
    return MessageBoxW(owner_, Wide(text).c_str(), Wide(caption).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) == IDYES;
}

namespace {

// Opens the tree at the folder in `data` once the dialog is up.
int CALLBACK StartAtFolder(HWND dialog, UINT message, LPARAM, LPARAM data)
{
    if (message == BFFM_INITIALIZED && data != 0)
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

} // namespace

std::string TSystemPlatform::ChooseFolder(std::string_view instruction, const std::string& startAt)
{
    const std::wstring title = Wide(instruction);
    const std::wstring start = Wide(startAt);
    const DWORD attributes = start.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(start.c_str());
    const bool startThere = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    BROWSEINFOW browse{};
    browse.hwndOwner = owner_;
    browse.lpszTitle = title.c_str();
    // The resizable tree with its 新建文件夹 button; COM is up on this thread (wWinMain).
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    browse.lpfn = &StartAtFolder;
    browse.lParam = startThere ? reinterpret_cast<LPARAM>(start.c_str()) : 0;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
    if (chosen == nullptr)
        return {};
    // Room for a long path: a deep site tree may well pass 260 characters.
    std::wstring path(32768, L'\0');
    std::string result;
    if (SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT))
        result = Narrow(path.c_str());
    CoTaskMemFree(chosen);
    return result;
}

std::vector<std::string> TSystemPlatform::ChooseFolders(std::string_view instruction)
{
    // SHBrowseForFolderW takes one folder only; the Vista dialog takes several. COM is up on this thread (wWinMain).
    std::vector<std::string> paths;
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog))))
        return paths;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // A library or a phone is no folder the run can walk.
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_ALLOWMULTISELECT | FOS_FORCEFILESYSTEM);
    dialog->SetTitle(Wide(instruction).c_str());
    IShellItemArray* chosen = nullptr;
    if (SUCCEEDED(dialog->Show(owner_)) && SUCCEEDED(dialog->GetResults(&chosen))) {
        DWORD count = 0;
        chosen->GetCount(&count);
        for (DWORD i = 0; i < count; ++i) {
            IShellItem* item = nullptr;
            if (FAILED(chosen->GetItemAt(i, &item)))
                continue;
            PWSTR path = nullptr;
            if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
                paths.push_back(Narrow(path));
                CoTaskMemFree(path);
            }
            item->Release();
        }
        chosen->Release();
    }
    dialog->Release();
    return paths;
}

std::vector<std::string> TSystemPlatform::ChooseOpenFiles(std::string_view filter, const std::string& startAt)
{
    // "A|a|B|b" becomes "A\0a\0B\0b\0\0".
    std::wstring filters = Wide(filter);
    for (wchar_t& c : filters) {
        if (c == L'|')
            c = L'\0';
    }
    filters.push_back(L'\0');
    std::wstring names(65519 + 1, L'\0');
    const std::wstring start = Wide(startAt);
    start.copy(names.data(), std::min(start.size(), names.size() - 1));

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = names.data();
    dialog.nMaxFile = static_cast<DWORD>(names.size());
    // No OFN_FILEMUSTEXIST: a typed name of a missing file is taken (the run then says it cannot open it).
    dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&dialog))
        return {};
    std::vector<std::wstring> parts;
    for (const wchar_t* part = names.c_str(); *part != L'\0'; part += wcslen(part) + 1)
        parts.emplace_back(part);
    std::vector<std::string> paths;
    for (const std::wstring& path : JoinChosenNames(parts))
        paths.push_back(Narrow(path));
    return paths;
}

void TSystemPlatform::OpenWith(form::TViewer viewer, const std::string& path)
{
    const std::wstring file = Wide(path);
    const std::wstring quoted = L"\"" + file + L"\"";
    if (viewer == form::TViewer::TextEditor) {
        // 记事本 where it is; where it was left out, the file's own "edit" verb, else what opens .txt files.
        wchar_t notepad[MAX_PATH] = {};
        if (SearchPathW(nullptr, L"notepad.exe", nullptr, MAX_PATH, notepad, nullptr) > 0 &&
            ShellOpen(owner_, notepad, quoted, FolderOf(file)))
            return;
        const HINSTANCE edited = ShellExecuteW(owner_, L"edit", file.c_str(), nullptr,
                                               FolderOf(file).empty() ? nullptr : FolderOf(file).c_str(), SW_SHOW);
        if (reinterpret_cast<INT_PTR>(edited) > 32)
            return;
        std::wstring editor(MAX_PATH * 4, L'\0');
        DWORD size = static_cast<DWORD>(editor.size());
        if (AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, L".txt", L"open", editor.data(), &size) == S_OK)
            ShellOpen(owner_, editor.c_str(), quoted, FolderOf(file));
        return;
    }
    // The browser is whatever opens web pages here: the file itself may bear any name, so ask for .htm's program.
    std::wstring browser(MAX_PATH * 4, L'\0');
    DWORD size = static_cast<DWORD>(browser.size());
    if (AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, L".htm", L"open", browser.data(), &size) == S_OK)
        ShellOpen(owner_, browser.c_str(), quoted, FolderOf(file));
    else
        ShellOpen(owner_, file, {}, FolderOf(file));
}

bool TSystemPlatform::OpenDocument(const std::string& document)
{
    return ShellOpen(owner_, Wide(document), {}, {});
}

void TSystemPlatform::Pause(int milliseconds)
{
    Sleep(static_cast<DWORD>(milliseconds));
}

} // namespace vantrell
