// SPDX-License-Identifier: MIT
#include "HeadlessBrowser.h"

#include <windows.h>
#include <wincodec.h>

#include <array>
#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "DevToolsSession.h"
#include "Json.h"
#include "Screenshot.h"
#include "WideNames.h"

namespace vantrell {
namespace {

using TClock = std::chrono::steady_clock;

class THandle {
public:
    THandle() = default;
    explicit THandle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~THandle() { Close(); }
    THandle(THandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    THandle& operator=(THandle&& other) noexcept
    {
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    HANDLE Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void Close()
    {
        if (handle_ != nullptr)
            ::CloseHandle(std::exchange(handle_, nullptr));
    }

private:
    HANDLE handle_ = nullptr;
};

std::string Utf8(std::wstring_view text)
{
    return wide::ToUtf8(text).value_or(std::string());
}

std::wstring EnvironmentValue(const wchar_t* name)
{
    std::wstring value(256, L'\0');
    for (;;) {
        const DWORD got = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (got == 0)
            return {};
        if (got < value.size()) {
            value.resize(got);
            return value;
        }
        value.resize(got);
    }
}

bool IsFile(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// What an installer registered for `program` under App Paths, in either registry view, without its quotes.
std::wstring AppPath(HKEY root, const wchar_t* program)
{
    const std::wstring key = std::wstring(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + program;
    for (const DWORD view : {DWORD{RRF_SUBKEY_WOW6464KEY}, DWORD{RRF_SUBKEY_WOW6432KEY}}) {
        DWORD size = 0;
        const DWORD flags = RRF_RT_REG_SZ | view;
        if (::RegGetValueW(root, key.c_str(), nullptr, flags, nullptr, nullptr, &size) != ERROR_SUCCESS || size == 0)
            continue;
        std::wstring value(size / sizeof(wchar_t), L'\0');
        if (::RegGetValueW(root, key.c_str(), nullptr, flags, nullptr, value.data(), &size) != ERROR_SUCCESS)
            continue;
        value.resize(::wcsnlen(value.c_str(), value.size()));
        if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"')
            value = value.substr(1, value.size() - 2);
        if (!value.empty())
            return value;
    }
    return {};
}

// Edge first, as every Windows 10 and 11 has it, then Chrome: the folders their installers use for all users
// and for one, then what they registered.
std::vector<std::wstring> BrowserCandidates()
{
    struct TBrowser {
        const wchar_t* folder;  // under a Program Files folder or the user's local application data
        const wchar_t* program;
        std::array<const wchar_t*, 3> bases;
    };
    static constexpr std::array<TBrowser, 2> kBrowsers = {{
        {L"\\Microsoft\\Edge\\Application\\", L"msedge.exe", {L"ProgramFiles(x86)", L"ProgramFiles", L"LOCALAPPDATA"}},
        {L"\\Google\\Chrome\\Application\\", L"chrome.exe", {L"ProgramFiles", L"ProgramFiles(x86)", L"LOCALAPPDATA"}},
    }};
    std::vector<std::wstring> candidates;
    for (const TBrowser& browser : kBrowsers) {
        for (const wchar_t* base : browser.bases)
            if (const std::wstring folder = EnvironmentValue(base); !folder.empty())
                candidates.push_back(folder + browser.folder + browser.program);
        for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
            if (std::wstring registered = AppPath(root, browser.program); !registered.empty())
                candidates.push_back(std::move(registered));
    }
    return candidates;
}

std::wstring FoundBrowser()
{
    if (std::wstring chosen = EnvironmentValue(L"VANTRELL_CHROMIUM"); !chosen.empty())
        return chosen;
    for (std::wstring& candidate : BrowserCandidates())
        if (IsFile(candidate))
            return std::move(candidate);
    return {};
}

// As CommandLineToArgvW and the C runtime read it back: quotes around spaces, backslashes doubled before a quote.
void AppendArgument(std::wstring& line, std::wstring_view argument)
{
    if (!line.empty())
        line += L' ';
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// The environment with TMP and TEMP in the profile and without the password, as a block for CreateProcessW. The
// rest stays: a Windows browser needs more of it than can be listed.
std::wstring EnvironmentWithTemp(const std::wstring& temp)
{
    std::wstring block = L"TEMP=" + temp + L'\0' + L"TMP=" + temp + L'\0';
    const std::unique_ptr<wchar_t, decltype(&::FreeEnvironmentStringsW)> strings(::GetEnvironmentStringsW(),
                                                                                  &::FreeEnvironmentStringsW);
    for (const wchar_t* variable = strings.get(); variable != nullptr && *variable != L'\0';
         variable += ::wcslen(variable) + 1) {
        if (::_wcsnicmp(variable, L"TEMP=", 5) != 0 && ::_wcsnicmp(variable, L"TMP=", 4) != 0 &&
            ::_wcsnicmp(variable, L"VANTRELL_PASSWORD=", 18) != 0) {
            block += variable;
            block += L'\0';
        }
    }
    block += L'\0';
    return block;
}

// One direction of the protocol: our end overlapped, so a wait can end; the browser's end plain and inherited.
bool MakePipe(bool toBrowser, THandle& ours, THandle& browsers)
{
    static std::atomic<unsigned> made{0};
    const std::wstring name = L"\\\\.\\pipe\\vantrell-browser-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(made++) + L"-" + std::to_wstring(::GetTickCount64());
    ours = THandle(::CreateNamedPipeW(
        name.c_str(), (toBrowser ? PIPE_ACCESS_OUTBOUND : PIPE_ACCESS_INBOUND) | FILE_FLAG_OVERLAPPED |
                          FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 1 << 16, 1 << 16, 0,
        nullptr));
    if (!ours)
        return false;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    browsers = THandle(::CreateFileW(name.c_str(), toBrowser ? GENERIC_READ : GENERIC_WRITE, 0, &inherited,
                                     OPEN_EXISTING, 0, nullptr));
    return static_cast<bool>(browsers);
}

// The C runtime's table of inherited descriptors (count, a flag byte each, then the handles, unaligned): a
// browser that reads the protocol from descriptors 3 and 4 finds the pipes there, as on other systems.
std::vector<BYTE> DescriptorTable(HANDLE standard, HANDLE commands, HANDLE replies)
{
    constexpr BYTE kOpen = 0x01;
    constexpr BYTE kPipe = 0x08;
    constexpr BYTE kDevice = 0x40;
    const std::array<HANDLE, 5> handles = {standard, standard, standard, commands, replies};
    const std::array<BYTE, 5> flags = {kOpen | kDevice, kOpen | kDevice, kOpen | kDevice, kOpen | kPipe,
                                       kOpen | kPipe};
    const DWORD count = handles.size();
    std::vector<BYTE> table(sizeof count + flags.size() + sizeof(HANDLE) * handles.size());
    std::memcpy(table.data(), &count, sizeof count);
    std::memcpy(table.data() + sizeof count, flags.data(), flags.size());
    std::memcpy(table.data() + sizeof count + flags.size(), handles.data(), sizeof(HANDLE) * handles.size());
    return table;
}

template <typename T>
class TCom {
public:
    TCom() = default;
    ~TCom()
    {
        if (p_ != nullptr)
            p_->Release();
    }
    TCom(const TCom&) = delete;
    TCom& operator=(const TCom&) = delete;
    T* operator->() const { return p_; }
    T* Get() const { return p_; }
    T** Put() { return &p_; }

private:
    T* p_ = nullptr;
};

void Check(HRESULT result, const char* what)
{
    if (FAILED(result))
        throw std::runtime_error(std::string("the browser's screenshot is no PNG: ") + what + " failed");
}

// The system's imaging component reads the PNG; it needs COM on the calling thread, which may be a window's.
TPixels DecodePng(const std::string& bytes)
{
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    struct TUninitialize {
        bool owned;
        ~TUninitialize()
        {
            if (owned)
                ::CoUninitialize();
        }
    } const uninitialize{SUCCEEDED(com)};
    TPixels pixels;
    {
        TCom<IWICImagingFactory> factory;
        Check(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                 reinterpret_cast<void**>(factory.Put())),
              "the imaging component");
        TCom<IWICStream> stream;
        Check(factory->CreateStream(stream.Put()), "a stream");
        Check(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                           static_cast<DWORD>(bytes.size())),
              "a stream");
        TCom<IWICBitmapDecoder> decoder;
        Check(factory->CreateDecoderFromStream(stream.Get(), &GUID_ContainerFormatPng, WICDecodeMetadataCacheOnDemand,
                                               decoder.Put()),
              "decoding");
        TCom<IWICBitmapFrameDecode> frame;
        Check(decoder->GetFrame(0, frame.Put()), "decoding");
        TCom<IWICFormatConverter> converter;
        Check(factory->CreateFormatConverter(converter.Put()), "converting");
        Check(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                    WICBitmapPaletteTypeCustom),
              "converting");
        UINT width = 0;
        UINT height = 0;
        Check(converter->GetSize(&width, &height), "decoding");
        pixels.width = static_cast<int>(width);
        pixels.height = static_cast<int>(height);
        pixels.rgb.resize(static_cast<std::size_t>(width) * height);
        Check(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.rgb.size() * 4),
                                    reinterpret_cast<BYTE*>(pixels.rgb.data())),
              "decoding");
    }
    // Blue, green, red, unused: little-endian that is 0x..RRGGBB already.
    for (std::uint32_t& value : pixels.rgb)
        value &= 0xFFFFFF;
    return pixels;
}


std::optional<std::filesystem::path> MakeProfileFolder()
{
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    static std::atomic<unsigned> made{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = L"vantrell-browser-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(::GetTickCount64() % 100000) + L"-" + std::to_wstring(made++);
        if (::CreateDirectoryW((temp / name).c_str(), nullptr))
            return temp / name;
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            return std::nullopt;
    }
    return std::nullopt;
}


// A running browser: its process, the job its helpers are in, its two pipes and its profile folder.
struct TProcess {
    THandle process;
    THandle job;
    THandle to;
    THandle from;
    std::filesystem::path profile;
};

DWORD ProcessesLeft(HANDLE job)
{
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!::QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting, sizeof accounting,
                                     nullptr))
        return 0;
    return accounting.ActiveProcesses;
}

// `atOnce`: a browser that no longer answers is not given time to close by itself.
void EndProcess(TProcess& ended, bool atOnce)
{
    // A browser ends when its pipe does; one that does not, and its helper processes, end with the job.
    ended.to.Close();
    ended.from.Close();
    if (ended.process) {
        if (::WaitForSingleObject(ended.process.Get(), atOnce ? 0 : 3000) != WAIT_OBJECT_0) {
            if (ended.job)
                ::TerminateJobObject(ended.job.Get(), 1);
            else
                ::TerminateProcess(ended.process.Get(), 1);
            ::WaitForSingleObject(ended.process.Get(), 1000);
        }
        // The helpers outlive the browser by a moment and would write into the profile after it is removed.
        if (ended.job) {
            const auto end = TClock::now() + std::chrono::seconds(3);
            while (ProcessesLeft(ended.job.Get()) > 0 && TClock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::TerminateJobObject(ended.job.Get(), 1);
        }
        ended.process.Close();
        ended.job.Close();
    }
    if (ended.profile.empty())
        return;
    // A file the system still holds for an ended process is let go a moment later.
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::error_code failed;
        std::filesystem::remove_all(ended.profile, failed);
        if (!failed)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ended.profile.clear();
}

// Starts `browser` on the DevTools pipe.
bool LaunchBrowser(const std::wstring& browser, TProcess& launched, std::string& whyNot)
{
    // One throw-away folder holds the profile and the browser's own temporary files, which it would otherwise
    // leave in the system's temporary folder when it is ended.
    const std::optional<std::filesystem::path> profile = MakeProfileFolder();
    if (!profile) {
        whyNot = "no temporary profile folder";
        return false;
    }
    const auto removeProfile = [&] {
        std::error_code ignored;
        std::filesystem::remove_all(*profile, ignored);
    };
    ::CreateDirectoryW((*profile / L"tmp").c_str(), nullptr);

    THandle commands;
    THandle browserCommands;
    THandle replies;
    THandle browserReplies;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    THandle nothing(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherited, OPEN_EXISTING, 0, nullptr));
    if (!MakePipe(true, commands, browserCommands) || !MakePipe(false, replies, browserReplies) || !nothing) {
        removeProfile();
        whyNot = "no pipes";
        return false;
    }

    // The handles are inherited with their values: the switch names them, and the descriptor table puts them at
    // 3 and 4 for a browser that reads those.
    const auto handleNumber = [](const THandle& handle) {
        return std::to_wstring(reinterpret_cast<std::uintptr_t>(handle.Get()));
    };
    std::wstring line;
    for (const std::wstring& argument :
         {browser, std::wstring(L"--headless"), std::wstring(L"--disable-gpu"), std::wstring(L"--remote-debugging-pipe"),
          L"--remote-debugging-io-pipes=" + handleNumber(browserCommands) + L"," + handleNumber(browserReplies),
          L"--user-data-dir=" + (*profile / L"profile").wstring(), std::wstring(L"--no-first-run"),
          std::wstring(L"--no-default-browser-check"), std::wstring(L"--disable-background-networking"),
          std::wstring(L"--disable-component-update"), std::wstring(L"--disable-sync"),
          std::wstring(L"--disable-quic"), std::wstring(L"--disable-extensions"),
          std::wstring(L"--disable-default-apps"), std::wstring(L"--disable-domain-reliability"),
          std::wstring(L"--no-pings"), std::wstring(L"--host-resolver-rules=MAP * ~NOTFOUND"),
          std::wstring(L"--hide-scrollbars"), std::wstring(L"--force-device-scale-factor=1"),
          std::wstring(L"--window-size=800,600"), std::wstring(L"about:blank")})
        AppendArgument(line, argument);
    std::wstring environment = EnvironmentWithTemp((*profile / L"tmp").wstring());

    // Only these handles reach the browser, whatever else the program has open and inheritable meanwhile.
    std::array<HANDLE, 3> passed = {nothing.Get(), browserCommands.Get(), browserReplies.Get()};
    SIZE_T listSize = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::vector<BYTE> listBytes(listSize);
    const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBytes.data());
    const bool listed = ::InitializeProcThreadAttributeList(list, 1, 0, &listSize) &&
                        ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, passed.data(),
                                                    sizeof(HANDLE) * passed.size(), nullptr, nullptr);
    std::vector<BYTE> descriptors = DescriptorTable(nothing.Get(), browserCommands.Get(), browserReplies.Get());
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nothing.Get();
    startup.StartupInfo.hStdOutput = nothing.Get();
    startup.StartupInfo.hStdError = nothing.Get();
    startup.StartupInfo.cbReserved2 = static_cast<WORD>(descriptors.size());
    startup.StartupInfo.lpReserved2 = descriptors.data();
    startup.lpAttributeList = listed ? list : nullptr;

    // Started held, so that it is in the job before it can start a helper; a Ctrl+C at the console is for the
    // program, which ends the browser after the page in hand.
    PROCESS_INFORMATION started{};
    const DWORD creation = CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP |
                           CREATE_NO_WINDOW | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
    const BOOL created = ::CreateProcessW(browser.c_str(), line.data(), nullptr, nullptr, TRUE, creation,
                                          environment.data(), nullptr, &startup.StartupInfo, &started);
    if (listed)
        ::DeleteProcThreadAttributeList(list);
    if (!created) {
        removeProfile();
        whyNot = "the browser did not start (Windows error " + std::to_string(::GetLastError()) + ")";
        return false;
    }
    THandle process(started.hProcess);
    const THandle thread(started.hThread);
    THandle job(::CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!job ||
        !::SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
        !::AssignProcessToJobObject(job.Get(), process.Get()))
        job.Close();
    ::ResumeThread(thread.Get());
    launched.process = std::move(process);
    launched.job = std::move(job);
    launched.to = std::move(commands);
    launched.from = std::move(replies);
    launched.profile = *profile;
    return true;
}

// Windows puts a program in no network of its own: what the browser is told to refuse is all there is.
constexpr const char* kExposure =
    "the browser can reach the network: Windows gives it no network of its own, so only the addresses it is told "
    "to refuse and a resolver that finds no name stand between a page and the network";

class TPipeBrowser : public TDevToolsSession {
public:
    explicit TPipeBrowser(std::wstring program)
        : program_(std::move(program)), event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~TPipeBrowser() override { EndProcess(process_, false); }

    bool Open(std::string& whyNot) override
    {
        if (!event_) {
            whyNot = "no event to wait on";
            return false;
        }
        if (!LaunchBrowser(program_, process_, whyNot))
            return false;
        return OpenTarget(whyNot);
    }

    std::string Exposure() const override { return kExposure; }

private:
    void End() override { EndProcess(process_, true); }

    void Write(std::string& message, TClock::time_point end, const char* late) override
    {
        for (std::size_t sent = 0; sent < message.size();) {
            DWORD put = 0;
            const DWORD size = static_cast<DWORD>(std::min<std::size_t>(message.size() - sent, 1 << 20));
            if (!Transfer(process_.to.Get(), true, message.data() + sent, size, put, end, late))
                throw std::runtime_error("browser pipe closed");
            sent += put;
        }
    }

    std::size_t Read(char* data, std::size_t size, TClock::time_point end, const char* late) override
    {
        DWORD got = 0;
        if (!Transfer(process_.from.Get(), false, data, static_cast<DWORD>(size), got, end, late))
            throw std::runtime_error("browser pipe closed");
        return got;
    }

    // One overlapped transfer on our end of a pipe, waited for until `end` in short steps so that a stop is
    // heard; false when the pipe ended.
    bool Transfer(HANDLE pipe, bool write, char* data, DWORD size, DWORD& done, TClock::time_point end,
                  const char* late)
    {
        OVERLAPPED overlapped{};
        overlapped.hEvent = event_.Get();
        ::ResetEvent(event_.Get());
        const BOOL finished = write ? ::WriteFile(pipe, data, size, nullptr, &overlapped)
                                    : ::ReadFile(pipe, data, size, nullptr, &overlapped);
        if (!finished && ::GetLastError() != ERROR_IO_PENDING)
            return false;
        while (!finished) {
            const auto now = TClock::now();
            const bool stopped = Stopped();
            if (stopped || now >= end) {
                ::CancelIoEx(pipe, &overlapped);
                // It may have ended as it was cancelled: what it moved is kept.
                if (::GetOverlappedResult(pipe, &overlapped, &done, TRUE) && done > 0)
                    return true;
                throw TBrowserStalled(stopped ? "stopped" : late);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count() + 1;
            if (::WaitForSingleObject(event_.Get(), static_cast<DWORD>(std::min<long long>(left, 100))) ==
                WAIT_OBJECT_0)
                break;
        }
        return ::GetOverlappedResult(pipe, &overlapped, &done, TRUE) && (write || done > 0);
    }

    std::wstring program_;
    THandle event_;
    TProcess process_;
};

} // namespace

TPixels DecodeScreenshot(std::string_view base64Png) { return DecodePng(json::DecodeBase64(base64Png)); }

std::string BrowserProgram()
{
    const std::wstring found = FoundBrowser();
    if (!found.empty())
        return Utf8(found);
    const std::vector<std::wstring> candidates = BrowserCandidates();
    return candidates.empty() ? "msedge.exe" : Utf8(candidates.front());
}

std::string BrowserAdvice()
{
    return "Microsoft Edge (part of Windows 10 and 11) or Google Chrome; VANTRELL_CHROMIUM names another browser "
           "program";
}

std::unique_ptr<THeadlessBrowser> THeadlessBrowser::Start(std::string& whyNot, const TBrowserStart& how)
{
    const std::wstring browser = FoundBrowser();
    if (browser.empty()) {
        whyNot = "neither Microsoft Edge nor Google Chrome found where Windows installs them";
        return nullptr;
    }
    if (!IsFile(browser)) {
        whyNot = Utf8(browser) + " not found";
        return nullptr;
    }
    // A page in a browser that can reach the network could send a typed password anywhere.
    if (how.needOwnNetwork) {
        whyNot = "Windows gives a browser no network of its own to be kept in";
        return nullptr;
    }
    auto started = std::make_unique<TPipeBrowser>(browser);
    if (how.scriptsOff)
        started->TurnScriptsOff();
    if (!started->Open(whyNot))
        return nullptr;
    return started;
}

} // namespace vantrell
