// SPDX-License-Identifier: MIT
// vantrell_bench_windows_run: one Encrypt run of the same small pages three ways on Windows ground, in one
// process and one run, so the figures stand side by side: through the real Windows window (answers scripted, the
// pause after the run left out), through vantrell-cli.exe (at -j 1 and at its default), and as a plain `xcopy`
// of the same files, which reads and writes them without transforming anything.
//   vantrell_bench_windows_run.exe CLI.exe [PAGES [ROUNDS]]   (bench/windows_run.sh runs it under Wine)
// Prints one line a way: the median and the fastest of the rounds, in milliseconds.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Platform_windows.h"
#include "Unit1_windows.h"
#include "WideNames.h"

namespace vantrell {
namespace {

void PutFile(const std::string& path, const std::string& bytes)
{
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

int CountFiles(const std::string& folder)
{
    int count = 0;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(Wide(folder + "\\*.htm").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do
            ++count;
        while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    return count;
}

void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(Wide(folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..")
                ::DeleteFileW((Wide(folder) + L"\\" + name).c_str());
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(Wide(folder).c_str());
}

// Each way must have written every page, or its figure means nothing.
void RemoveTree(const std::string& folder, const char* way, int expected)
{
    if (const int written = CountFiles(folder); written != expected)
        std::fprintf(stderr, "%s wrote %d files of %d\n", way, written, expected);
    RemoveTree(folder);
}

// Pages of 1 to 4 KiB, GBK text in markup, a fixed walk through sizes so every run writes the same bytes.
std::vector<std::string> MakePages(const std::string& folder, int count)
{
    const std::string line = "<p>\xCD\xF8\xD2\xB3\xB4\xFA\xC2\xEB \xBC\xD3\xC3\xDC\xBD\xE2\xC3\xDC x + y = 42;</p>\r\n";
    std::vector<std::string> paths;
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    ::CreateDirectoryW(Wide(folder).c_str(), nullptr);
    for (int i = 0; i < count; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const std::size_t size = 1024 + (state >> 33) % 3072;
        std::string text = "<html><body>\r\n";
        while (text.size() < size)
            text += line;
        paths.push_back(folder + "\\page" + std::to_string(i) + ".htm");
        PutFile(paths.back(), text);
    }
    return paths;
}

class TScriptedPlatform final : public TWinPlatform {
public:
    TScriptedPlatform(std::vector<std::string> files, std::string folder)
        : files_(std::move(files)), folder_(std::move(folder))
    {
    }
    void ShowMessage(HWND, std::string_view, std::string_view, TIcon) override { ++messages; }
    bool AskYesNo(HWND, std::string_view, std::string_view) override { return true; }
    std::string ChooseFolder(HWND, std::string_view) override { return folder_; }
    std::vector<std::string> ChooseFolders(HWND, std::string_view) override { return {}; }
    std::vector<std::string> ChooseOpenFiles(HWND, std::string_view, const std::string&) override { return files_; }
    void OpenWith(HWND, TViewer, const std::string&) override {}
    void OpenDocument(HWND, const std::string&) override {}
    void Pause(int) override {}

    int messages = 0;

private:
    std::vector<std::string> files_;
    std::string folder_;
};

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double WindowRun(const std::vector<std::string>& pages, const std::string& out)
{
    ::CreateDirectoryW(Wide(out).c_str(), nullptr);
    TScriptedPlatform platform(pages, out);
    auto window = std::make_unique<TfrmMain>(platform);
    ::ShowWindow(window->Handle(), SW_SHOW);
    window->BitBtn1Click();
    const auto start = std::chrono::steady_clock::now();
    window->mnuOperateE1Click();
    const auto took = std::chrono::steady_clock::now() - start;
    if (platform.messages != 0)
        std::fprintf(stderr, "the window showed %d boxes\n", platform.messages);
    window.reset();
    return Milliseconds(took);
}

double ProgramRun(const std::wstring& program, const std::wstring& arguments)
{
    std::wstring line = L"\"" + program + L"\" " + arguments;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE nothing = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nothing;
    PROCESS_INFORMATION process{};
    const auto start = std::chrono::steady_clock::now();
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                          &process)) {
        std::fprintf(stderr, "cannot start %ls\n", program.c_str());
        std::exit(1);
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    const auto took = std::chrono::steady_clock::now() - start;
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    if (status != 0)
        std::fprintf(stderr, "%ls ended with %lu\n", program.c_str(), status);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    ::CloseHandle(nothing);
    return Milliseconds(took);
}

} // namespace
} // namespace vantrell

int main(int argc, char** argv)
{
    using namespace vantrell;
    if (argc < 2) {
        std::fprintf(stderr, "usage: vantrell_bench_windows_run.exe CLI.exe [PAGES [ROUNDS]]\n");
        return 2;
    }
    const std::wstring cli = Wide(argv[1]);
    const int count = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::string root = wide::ToUtf8(temp).value() + "vantrell-bench-" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryW(Wide(root).c_str(), nullptr);
    const std::vector<std::string> pages = MakePages(root + "\\in", count);

    struct TWay {
        const char* name;
        std::vector<double> ms;
    };
    std::vector<TWay> ways = {{"window", {}}, {"companion -j 1", {}}, {"companion", {}}, {"xcopy", {}}};
    const std::wstring in = Wide(root + "\\in");
    // Each round the four ways in turn, so a slow moment of the machine falls on all of them alike.
    for (int round = 0; round < rounds; ++round) {
        const std::string out = root + "\\out";
        ways[0].ms.push_back(WindowRun(pages, out));
        RemoveTree(out, ways[0].name, count);
        ways[1].ms.push_back(ProgramRun(cli, L"encrypt -q -j 1 -o \"" + Wide(out) + L"\" \"" + in + L"\\*.htm\""));
        RemoveTree(out, ways[1].name, count);
        ways[2].ms.push_back(ProgramRun(cli, L"encrypt -q -o \"" + Wide(out) + L"\" \"" + in + L"\\*.htm\""));
        RemoveTree(out, ways[2].name, count);
        ways[3].ms.push_back(ProgramRun(L"C:\\windows\\system32\\xcopy.exe",
                                        L"\"" + in + L"\\*.htm\" \"" + Wide(out) + L"\\\" /Q /Y /I"));
        RemoveTree(out, ways[3].name, count);
    }
    std::printf("%d pages of 1 to 4 KiB, %d rounds; milliseconds, median (fastest)\n", count, rounds);
    for (TWay& way : ways) {
        std::sort(way.ms.begin(), way.ms.end());
        std::printf("  %-16s %8.0f  (%.0f)\n", way.name, way.ms[way.ms.size() / 2], way.ms.front());
    }
    RemoveTree(root + "\\in");
    ::RemoveDirectoryW(Wide(root).c_str());
    return 0;
}
