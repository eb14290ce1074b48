// SPDX-License-Identifier: MIT
// vantrell_window_run IN OUT: the Windows window's Encrypt run over every file of the folder IN into the folder OUT,
// on screen, with the answers a user would give (those files, that folder, Yes) and the completion pause left out;
// bench/window_wine.py times it from outside beside the companion and xcopy. Tells on stderr how long its steps
// took (the process's start, the window's, the input list, the run, the window's close). Exits 0 when every file
// was listed as written. With --password it shows the password dialog over the window instead, until it is closed
// (scripts/window-shots.sh takes its pictures).
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "PasswordDialog_windows.h"
#include "Platform_windows.h"
#include "Unit1_windows.h"

namespace vantrell {
namespace {

class TAnswers final : public form::TDialogs {
public:
    TAnswers(std::vector<std::string> files, std::string folder) : files_(std::move(files)), folder_(std::move(folder))
    {
    }
    void SetOwner(void*) override {}
    void ShowMessage(std::string_view, std::string_view text, form::TIcon) override
    {
        std::fprintf(stderr, "vantrell_window_run: %.*s\n", static_cast<int>(text.size()), text.data());
        ++messages;
    }
    bool AskYesNo(std::string_view, std::string_view) override { return true; }
    std::string ChooseFolder(std::string_view, const std::string&) override { return folder_; }
    std::vector<std::string> ChooseFolders(std::string_view) override { return {}; }
    std::vector<std::string> ChooseOpenFiles(std::string_view, const std::string&) override { return files_; }
    void OpenWith(form::TViewer, const std::string&) override {}
    bool OpenDocument(const std::string&) override { return false; }
    void Pause(int) override {}
    std::optional<form::TPasswordEntry> AskPassword(bool) override { return std::nullopt; }

    int messages = 0;

private:
    std::vector<std::string> files_;
    std::string folder_;
};

} // namespace
} // namespace vantrell

int wmain(int argc, wchar_t** argv)
{
    using namespace vantrell;
    if (argc == 2 && std::wstring(argv[1]) == L"--password") {
        TAnswers none({}, {});
        TfrmMain window(none);
        ShowWindow(window.Handle(), SW_SHOW);
        UpdateWindow(window.Handle());
        RunPasswordDialog(window.Handle(), true, WindowDpi(window.Handle()));
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: vantrell_window_run IN OUT\n");
        return 2;
    }
    // Each step's wall milliseconds, from the process's creation, to stderr: where the start-up goes.
    const auto since = [] {
        FILETIME created{}, exited{}, kernel{}, user{}, now{};
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        GetSystemTimeAsFileTime(&now);
        const auto ticks = [](FILETIME t) { return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
        return (ticks(now) - ticks(created)) / 10000;
    };
    std::fprintf(stderr, "vantrell_window_run: %llu ms to wmain\n", since());
    const std::wstring in = argv[1];
    std::vector<std::string> files;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((in + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                files.push_back(Narrow(in + L"\\" + found.cFileName));
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    TAnswers answers(files, Narrow(argv[2]));
    LRESULT written = 0;
    {
        TfrmMain window(answers);
        ShowWindow(window.Handle(), SW_SHOW);
        UpdateWindow(window.Handle());
        std::fprintf(stderr, "vantrell_window_run: %llu ms to the window shown\n", since());
        SendMessageW(window.Control(idBitBtn1), BM_CLICK, 0, 0);
        std::fprintf(stderr, "vantrell_window_run: %llu ms to the input list filled\n", since());
        const ULONGLONG start = GetTickCount64();
        SendMessageW(window.Control(idButton1), BM_CLICK, 0, 0);
        std::fprintf(stderr, "vantrell_window_run: the run took %llu ms\n", GetTickCount64() - start);
        written = SendMessageW(window.Control(idFileListBox2), LB_GETCOUNT, 0, 0);
    }
    std::fprintf(stderr, "vantrell_window_run: %llu ms to the window closed\n", since());
    if (answers.messages != 0 || written != static_cast<LRESULT>(files.size())) {
        std::fprintf(stderr, "vantrell_window_run: %ld of %zu files written\n", static_cast<long>(written),
                     files.size());
        return 1;
    }
    return 0;
}
