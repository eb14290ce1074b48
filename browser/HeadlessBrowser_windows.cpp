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
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Json.h"
#include "WideNames.h"

namespace vantrell {
namespace {

constexpr DWORD kReplyTimeoutMs = 30000;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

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

// The environment with TMP and TEMP in the profile, as a block for CreateProcessW.
std::wstring EnvironmentWithTemp(const std::wstring& temp)
{
    std::wstring block = L"TEMP=" + temp + L'\0' + L"TMP=" + temp + L'\0';
    const std::unique_ptr<wchar_t, decltype(&::FreeEnvironmentStringsW)> strings(::GetEnvironmentStringsW(),
                                                                                  &::FreeEnvironmentStringsW);
    for (const wchar_t* variable = strings.get(); variable != nullptr && *variable != L'\0';
         variable += ::wcslen(variable) + 1) {
        if (::_wcsnicmp(variable, L"TEMP=", 5) != 0 && ::_wcsnicmp(variable, L"TMP=", 4) != 0) {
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

class TPipeBrowser : public THeadlessBrowser {
public:
    TPipeBrowser(THandle process, THandle job, THandle toBrowser, THandle fromBrowser, std::filesystem::path profile)
        : process_(std::move(process)), job_(std::move(job)), to_(std::move(toBrowser)),
          from_(std::move(fromBrowser)), profile_(std::move(profile)), event_(::CreateEventW(nullptr, TRUE, FALSE,
                                                                                               nullptr))
    {
    }
    ~TPipeBrowser() override
    {
        // A browser ends when its pipe does; one that does not, and its helper processes, end with the job.
        to_.Close();
        from_.Close();
        if (::WaitForSingleObject(process_.Get(), 3000) != WAIT_OBJECT_0) {
            if (job_)
                ::TerminateJobObject(job_.Get(), 1);
            else
                ::TerminateProcess(process_.Get(), 1);
            ::WaitForSingleObject(process_.Get(), 1000);
        }
        // The helpers outlive the browser by a moment and would write into the profile after it is removed.
        if (job_) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (ProcessesLeft() > 0 && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::TerminateJobObject(job_.Get(), 1);
        }
        // A file the system still holds for an ended process is let go a moment later.
        for (int attempt = 0; attempt < 20; ++attempt) {
            std::error_code failed;
            std::filesystem::remove_all(profile_, failed);
            if (!failed)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    DWORD ProcessesLeft() const
    {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
        if (!::QueryInformationJobObject(job_.Get(), JobObjectBasicAccountingInformation, &accounting,
                                         sizeof accounting, nullptr))
            return 0;
        return accounting.ActiveProcesses;
    }

    // Opens the page target every later call goes to; false when the browser does not answer.
    bool Attach()
    {
        const std::string id = Call("Target.createTarget", R"({"url":"about:blank"})", false)["targetId"].String();
        if (id.empty())
            return false;
        session_ = Call("Target.attachToTarget", R"({"targetId":)" + json::Quote(id) + R"(,"flatten":true})", false)
                       ["sessionId"]
                           .String();
        if (session_.empty())
            return false;
        Call("Emulation.setDeviceMetricsOverride", "{\"width\":" + std::to_string(kWidth) + ",\"height\":" +
                                                       std::to_string(kHeight) +
                                                       R"(,"deviceScaleFactor":1,"mobile":false})");
        // A page may name scripts, pictures or fonts on a server; none is fetched, for the original or its page.
        Call("Network.enable", "{}");
        Call("Network.setBlockedURLs", R"({"urls":["http:*","https:*","ws:*","wss:*","ftp:*"]})");
        return true;
    }

    void Load(const std::string& url) override
    {
        Call("Page.navigate", R"({"url":)" + json::Quote(url) + "}");
        for (int i = 0; i < 400; ++i) {
            if (Evaluate("document.readyState") == "complete")
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        throw std::runtime_error("page did not load: " + url);
    }

    std::string Evaluate(const std::string& expression) override
    {
        return Call("Runtime.evaluate", R"({"expression":)" + json::Quote(expression) + R"(,"returnByValue":true})")
            ["result"]["value"]
                .String();
    }

    TPixels Screenshot() override
    {
        return DecodePng(json::DecodeBase64(Call("Page.captureScreenshot", R"({"format":"png"})")["data"].String()));
    }

private:
    // One overlapped transfer on our end of a pipe, waited for at most the reply time; false when the pipe ended.
    bool Transfer(HANDLE pipe, bool write, char* data, DWORD size, DWORD& done)
    {
        OVERLAPPED overlapped{};
        overlapped.hEvent = event_.Get();
        ::ResetEvent(event_.Get());
        const BOOL finished = write ? ::WriteFile(pipe, data, size, nullptr, &overlapped)
                                    : ::ReadFile(pipe, data, size, nullptr, &overlapped);
        if (!finished && ::GetLastError() != ERROR_IO_PENDING)
            return false;
        if (!finished && ::WaitForSingleObject(event_.Get(), kReplyTimeoutMs) != WAIT_OBJECT_0) {
            ::CancelIoEx(pipe, &overlapped);
            ::GetOverlappedResult(pipe, &overlapped, &done, TRUE);
            throw std::runtime_error("no answer from the browser");
        }
        return ::GetOverlappedResult(pipe, &overlapped, &done, TRUE) && (write || done > 0);
    }

    json::TValue Call(const std::string& method, const std::string& params, bool inSession = true)
    {
        std::string message = "{\"id\":" + std::to_string(++lastId_) + ",\"method\":" + json::Quote(method) +
                              ",\"params\":" + params;
        if (inSession)
            message += ",\"sessionId\":" + json::Quote(session_);
        message += '}';
        message += '\0';
        for (std::size_t sent = 0; sent < message.size();) {
            DWORD put = 0;
            const DWORD size = static_cast<DWORD>(std::min<std::size_t>(message.size() - sent, 1 << 20));
            if (!Transfer(to_.Get(), true, message.data() + sent, size, put))
                throw std::runtime_error("browser pipe closed");
            sent += put;
        }
        // Events come in between; only the reply with our id ends the wait.
        for (;;) {
            json::TValue reply = json::Parse(NextMessage());
            const json::TValue& id = reply["id"];
            if (id.kind != json::TValue::TKind::Number || id.number != lastId_)
                continue;
            if (reply["error"].kind != json::TValue::TKind::Null)
                throw std::runtime_error(method + ": " + reply["error"]["message"].String());
            return std::move(reply.members["result"]);
        }
    }

    std::string NextMessage()
    {
        for (;;) {
            const std::size_t end = buffer_.find('\0', scanned_);
            if (end != std::string::npos) {
                std::string message = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                scanned_ = 0;
                return message;
            }
            scanned_ = buffer_.size();
            DWORD got = 0;
            if (!Transfer(from_.Get(), false, chunk_.data(), static_cast<DWORD>(chunk_.size()), got))
                throw std::runtime_error("browser pipe closed");
            buffer_.append(chunk_.data(), got);
        }
    }

    THandle process_;
    THandle job_;
    THandle to_;
    THandle from_;
    std::filesystem::path profile_;
    THandle event_;
    std::string session_;
    int lastId_ = 0;
    std::string buffer_;
    std::size_t scanned_ = 0;
    std::vector<char> chunk_ = std::vector<char>(1 << 16);
};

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

} // namespace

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

std::unique_ptr<THeadlessBrowser> THeadlessBrowser::Start(std::string& whyNot)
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
    // One throw-away folder holds the profile and the browser's own temporary files, which it would otherwise
    // leave in the system's temporary folder when it is ended.
    const std::optional<std::filesystem::path> profile = MakeProfileFolder();
    if (!profile) {
        whyNot = "no temporary profile folder";
        return nullptr;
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
        return nullptr;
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
        return nullptr;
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
    browserCommands.Close();
    browserReplies.Close();

    auto browserProcess = std::make_unique<TPipeBrowser>(std::move(process), std::move(job), std::move(commands),
                                                         std::move(replies), *profile);
    try {
        if (browserProcess->Attach())
            return browserProcess;
        whyNot = "the browser gave no page target";
    } catch (const std::exception& e) {
        whyNot = std::string("the browser did not start: ") + e.what();
    }
    return nullptr;
}

} // namespace vantrell
