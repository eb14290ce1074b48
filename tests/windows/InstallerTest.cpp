// SPDX-License-Identifier: MIT
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Texts.h"  // form/: the texts both windows show
#include "Version.h"
#include "WideNames.h"

// The installer's round trip as a user makes it, silently: install with no administrator, start the window from
// its Start-menu shortcut, uninstall, and nothing it made is left. The installer comes in VANTRELL_INSTALLER (a
// Windows path); the window needs a display (tests/windows/wine-window-run.sh).
namespace vantrell {
namespace {

const std::wstring kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vantrell";

std::wstring Wide(std::string_view utf8) { return wide::FromUtf8(utf8).value(); }

std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &path)))
        result = path;
    ::CoTaskMemFree(path);
    return result;
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::optional<std::wstring> RegistryText(const std::wstring& value)
{
    wchar_t text[1024] = {};
    DWORD size = sizeof text;
    if (::RegGetValueW(HKEY_CURRENT_USER, kUninstallKey.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr, text,
                       &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text);
}

bool KeyExists()
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

// Runs a program to its end; its exit status, or nothing when it did not end within a minute.
std::optional<DWORD> RunToEnd(const std::wstring& program, const std::wstring& arguments)
{
    std::wstring line = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return std::nullopt;
    ::CloseHandle(process.hThread);
    std::optional<DWORD> status;
    DWORD code = 0;
    if (::WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0 && ::GetExitCodeProcess(process.hProcess, &code))
        status = code;
    ::CloseHandle(process.hProcess);
    return status;
}

// Waits for `done` for up to a minute, for what another process finishes in its own time.
template <typename TDone>
bool Eventually(TDone done)
{
    for (int i = 0; i < 600; ++i) {
        if (done())
            return true;
        ::Sleep(100);
    }
    return done();
}

std::wstring ShortcutTarget(const std::wstring& shortcut)
{
    IShellLinkW* link = nullptr;
    std::wstring target;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))))
        return target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH + 1] = {};
        if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(path, MAX_PATH + 1, nullptr, 0)))
            target = path;
        file->Release();
    }
    link->Release();
    return target;
}

std::wstring ProcessImage(DWORD id)
{
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (process == nullptr)
        return {};
    wchar_t path[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH + 1;
    std::wstring image;
    if (::QueryFullProcessImageNameW(process, 0, path, &size))
        image.assign(path, size);
    ::CloseHandle(process);
    return image;
}

bool SameFile(const std::wstring& a, const std::wstring& b) { return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL; }

TEST(Installer, InstallsForTheUserStartsTheWindowAndUninstallsLeavingNothing)
{
    const char* installerVariable = std::getenv("VANTRELL_INSTALLER");
    ASSERT_NE(installerVariable, nullptr) << "set VANTRELL_INSTALLER to the installer's path";
    const std::wstring installer = Wide(installerVariable);
    ASSERT_TRUE(Exists(installer));
    ASSERT_EQ(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);

    const std::wstring folder = KnownFolder(FOLDERID_LocalAppData) + L"\\Programs\\Vantrell";
    const std::wstring shortcut = KnownFolder(FOLDERID_Programs) + L"\\Vantrell.lnk";
    const std::wstring sendTo = KnownFolder(FOLDERID_SendTo) + L"\\Vantrell.lnk";
    const std::wstring window = folder + L"\\vantrell.exe";
    ASSERT_FALSE(Exists(folder)) << "left over from an earlier run";

    // No administrator: the installer asks to run as whoever starts it.
    {
        const HMODULE module =
            ::LoadLibraryExW(installer.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr);
        const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
        ASSERT_NE(found, nullptr);
        const std::string manifest(static_cast<const char*>(::LockResource(::LoadResource(module, found))),
                                   ::SizeofResource(module, found));
        EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
        ::FreeLibrary(module);
    }

    ASSERT_EQ(RunToEnd(installer, L"/S"), std::optional<DWORD>(0));
    ASSERT_TRUE(Exists(folder)) << "nothing installed";
    for (const wchar_t* file : {L"vantrell.exe", L"vantrell-cli.exe", L"uninstall.exe", L"README-vantrell-cli.txt",
                                L"licences\\CLI11.txt"})
        EXPECT_TRUE(Exists(folder + L"\\" + file)) << wide::ToUtf8(file).value();
    EXPECT_TRUE(SameFile(ShortcutTarget(shortcut), window)) << wide::ToUtf8(ShortcutTarget(shortcut)).value_or("?");
    EXPECT_TRUE(SameFile(ShortcutTarget(sendTo), window))
        << "Send to: " << wide::ToUtf8(ShortcutTarget(sendTo)).value_or("?");
    EXPECT_EQ(RegistryText(L"DisplayVersion"), Wide(VANTRELL_VERSION));
    EXPECT_EQ(RegistryText(L"InstallLocation"), folder);
    EXPECT_EQ(RegistryText(L"UninstallString"), L"\"" + folder + L"\\uninstall.exe\"");

    // The window, started from the shortcut as a user starts it, shows its caption.
    const std::wstring caption = Wide(texts::WindowCaption);
    SHELLEXECUTEINFOW start{};
    start.cbSize = sizeof start;
    start.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;  // a failure is told here, not in a box
    start.lpFile = shortcut.c_str();
    start.nShow = SW_SHOWNORMAL;
    ASSERT_TRUE(::ShellExecuteExW(&start)) << ::GetLastError();
    HWND main = nullptr;
    EXPECT_TRUE(Eventually([&] { return (main = ::FindWindowW(nullptr, caption.c_str())) != nullptr; }))
        << "no window titled " << texts::WindowCaption;
    if (main != nullptr) {
        DWORD id = 0;
        ::GetWindowThreadProcessId(main, &id);
        EXPECT_TRUE(SameFile(ProcessImage(id), window)) << wide::ToUtf8(ProcessImage(id)).value_or("?");
        const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        // The uninstaller cannot take a program that is running.
        EXPECT_EQ(::WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
        ::CloseHandle(process);
    }

    // The uninstaller hands over to a copy of itself and ends at once; the copy does the work.
    EXPECT_EQ(RunToEnd(folder + L"\\uninstall.exe", L"/S"), std::optional<DWORD>(0));
    EXPECT_TRUE(Eventually([&] { return !Exists(folder); })) << "the install folder is still there";
    EXPECT_FALSE(Exists(shortcut));
    EXPECT_FALSE(Exists(sendTo));
    EXPECT_FALSE(KeyExists());
    ::CoUninitialize();
}

} // namespace
} // namespace vantrell
