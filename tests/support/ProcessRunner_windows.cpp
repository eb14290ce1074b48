// SPDX-License-Identifier: MIT
#include "ProcessRunner.h"

#include <windows.h>

#include <fstream>
#include <optional>
#include <iterator>
#include <stdexcept>

#include "WideNames.h"

namespace vantrell::test {
namespace {

// Runs a child through CreateProcessW with temporary files as its standard streams. RunProgram
// first turns down what it cannot offer, then quotes the program and arguments into one command
// line, writes the input file if the run has one and opens inheritable handles through
// TInheritedFile. It waits for the child or ends it at the time limit, and reads and deletes the
// files once its own handles are closed. Callers' strings are UTF-8 and the system calls take
// UTF-16; Wide converts between them and throws on bytes that are not UTF-8.
std::wstring Wide(const std::string& utf8)
{
    auto converted = wide::FromUtf8(utf8);
    if (!converted)
        throw std::runtime_error("not UTF-8: " + utf8);
    return *converted;
}

// The quoting that CommandLineToArgvW undoes: backslashes double only before a quote.
std::wstring Quoted(const std::wstring& arg)
{
    // An empty argument has to be quoted, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos)
        return arg;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote becomes 1 * 2 + 1 = 3: two stand for the backslash and the
        // third escapes the quote. Before any other character the count stays as it was.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

class TInheritedFile {
public:
    TInheritedFile(const std::wstring& path, bool write)
    {
        // TRUE makes the handle inheritable; without it the child could not use it.
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        handle_ = ::CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot open a standard stream file");
    }
    ~TInheritedFile() { ::CloseHandle(handle_); }
    TInheritedFile(const TInheritedFile&) = delete;
    TInheritedFile& operator=(const TInheritedFile&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

std::string ReadAll(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring TemporaryStreamName(const wchar_t* kind)
{
    wchar_t folder[MAX_PATH + 1];
    ::GetTempPathW(MAX_PATH + 1, folder);
    // The process id keeps test programs running at the same time apart, the counter the files
    // within one: the first run takes 0, 1 and 2.
    static unsigned counter = 0;
    return std::wstring(folder) + L"vantrell-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(counter++) + L"." + kind;
}

} // namespace

TRunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const TRunOptions& options)
{
    TRunResult result;
    if (options.stdinKind == TStdin::Terminal || options.runAsUid || options.signalToSend != 0) {
        // No pseudo-terminal, other user or signal here: a suite that needs one is not built for Windows.
        result.exitCode = 127;
        result.err = "not on Windows: a terminal, another user or a signal";
        return result;
    }
    std::wstring commandLine = Quoted(Wide(program));
    for (const std::string& arg : args)
        commandLine += L" " + Quoted(Wide(arg));

    // Files rather than pipes: nothing to drain while the child runs, and the bytes are what it wrote.
    const std::wstring inName = TemporaryStreamName(L"in");
    const std::wstring outName = TemporaryStreamName(L"out");
    const std::wstring errName = TemporaryStreamName(L"err");
    if (options.stdinKind == TStdin::Pipe) {
        // Closed at the end of this block and opened afresh for the child, which therefore reads
        // from the start of the file.
        const TInheritedFile in(inName, true);
        DWORD written = 0;
        if (!options.input.empty() &&
            !::WriteFile(in.Get(), options.input.data(), static_cast<DWORD>(options.input.size()), &written, nullptr))
            throw std::runtime_error("cannot write the standard input file");
    }
    {
        // Left empty for TStdin::Closed, which makes `hStdInput` null. TInheritedFile cannot be
        // copied, so emplace builds it in place.
        std::optional<TInheritedFile> in;
        if (options.stdinKind != TStdin::Closed)
            in.emplace(options.stdinKind == TStdin::Pipe ? inName : std::wstring(L"NUL"), false);
        const TInheritedFile out(outName, true);
        const TInheritedFile err(errName, true);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in ? in->Get() : nullptr;
        startup.hStdOutput = out.Get();
        startup.hStdError = err.Get();
        PROCESS_INFORMATION process{};
        const std::wstring workingFolder = options.workingDir.empty() ? std::wstring() : Wide(options.workingDir);
        // CreateProcessW may write into the command line, so it gets the string's own mutable
        // buffer.
        if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                              workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &process)) {
            result.exitCode = 127;
            result.err = "cannot start " + program;
            return result;
        }
        const DWORD limitMs = static_cast<DWORD>(options.timeLimitSeconds) * 1000;
        // TerminateProcess only starts the ending, so the second wait makes sure the child is gone
        // before its files are read. Its code 99 is not reported: a timeout gives -1.
        if (::WaitForSingleObject(process.hProcess, limitMs) != WAIT_OBJECT_0) {
            ::TerminateProcess(process.hProcess, 99);
            ::WaitForSingleObject(process.hProcess, INFINITE);
            result.timedOut = true;
        }
        DWORD code = 0;
        ::GetExitCodeProcess(process.hProcess, &code);
        result.exitCode = result.timedOut ? -1 : static_cast<int>(code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    result.out = ReadAll(outName);
    result.err = ReadAll(errName);
    // Standard error is a text stream, written with CR LF here: the suites compare its lines, not its line ends.
    for (std::size_t at = result.err.find("\r\n"); at != std::string::npos; at = result.err.find("\r\n", at))
        result.err.erase(at, 1);
    for (const std::wstring& name : {inName, outName, errName})
        ::DeleteFileW(name.c_str());
    return result;
}

std::optional<std::pair<unsigned, unsigned>> NobodyIds() { return std::nullopt; }

std::string ProgramBesideThis(const std::string& relative)
{
    wchar_t self[MAX_PATH + 1];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
    std::wstring folder(self, length);
    // Keeps the last separator, so `tail` can follow directly: C:\b\suite.exe leaves C:\b\.
    folder.erase(folder.find_last_of(L"\\/") + 1);
    std::wstring tail = Wide(relative);
    for (wchar_t& c : tail)
        if (c == L'/')
            c = L'\\';
    return wide::ToUtf8(folder + tail).value();
}

} // namespace vantrell::test
