// SPDX-License-Identifier: MIT
#include "Password.h"

#include <io.h>

#include <cstdlib>
#include <cwchar>

#include <windows.h>

#include "TypedPassword.h"
#include "WideNames.h"

namespace vantrell::cli {
namespace {

// Fetches a password from a file, a descriptor or the environment on Windows, and turns file text
// into UTF-8. Both openers end in ReadFrom, which hands back the bytes in whatever encoding the
// file has; FileTextAsUtf8 is a separate step for those, while PasswordFromVariable converts from
// UTF-16 itself. A failed open or read goes through Refuse, which throws with the system's reason;
// a variable that is not set gives nothing instead. ReadFrom stops at this many bytes, 4096.
constexpr DWORD kMostRead = DWORD{1} << 12;

std::string ReasonOf(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD size = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // The system allocated this text, so it is copied out before LocalFree. The line end and full
    // stop go, as the reason is set into a longer message.
    std::wstring wide(text != nullptr ? text : L"", size);
    ::LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L'.'))
        wide.pop_back();
    return wide::ToUtf8(wide).value_or("error " + std::to_string(error));
}

[[noreturn]] void Refuse(const std::string& name, DWORD error)
{
    throw TPasswordRefused("cannot read the password file " + name, ReasonOf(error));
}

TPasswordFile ReadFrom(HANDLE handle, const std::string& name)
{
    TPasswordFile file;
    char* bytes = file.text.Resize(kMostRead);
    DWORD got = 0;
    // Stops once a line end has arrived, so a pipe whose writer stays open does not block for
    // more. One read may bring bytes past the line end, and those stay in the text.
    while (got < kMostRead && std::string_view(bytes, got).find('\n') == std::string_view::npos) {
        DWORD n = 0;
        if (!::ReadFile(handle, bytes + got, kMostRead - got, &n, nullptr)) {
            const DWORD error = ::GetLastError();
            // A pipe whose writer has closed reports a broken pipe rather than a read of zero
            // bytes: that is its normal end, not a failure.
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
                break;
            Refuse(name, error);
        }
        if (n == 0)
            break;
        got += n;
    }
    // The buffer was sized for the full 4096 bytes; only the first `got` were read, so the text is
    // cut to them.
    crypto::TSecret text(file.text.View().substr(0, got));
    file.text = std::move(text);
    return file;
}

} // namespace

TPasswordFile ReadPasswordFile(const std::string& path)
{
    const std::optional<std::wstring> name = wide::SystemPath(path);
    if (!name)
        Refuse(path, ERROR_INVALID_NAME);
    const HANDLE handle = ::CreateFileW(name->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        Refuse(path, ::GetLastError());
    // ReadFrom may throw, and the destructor closes the handle on that way out too.
    struct TClose {
        HANDLE handle;
        ~TClose() { ::CloseHandle(handle); }
    } const close{handle};
    // Who may read it is the folder's ACL's to say, which a warning here could only guess at.
    return ReadFrom(handle, path);
}

TPasswordFile ReadPasswordDescriptor(int fd)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    const std::string name = "descriptor " + std::to_string(fd);
    if (handle == INVALID_HANDLE_VALUE)
        Refuse(name, ERROR_INVALID_HANDLE);
    // The handle still belongs to the descriptor, so it is not closed here, unlike the one
    // ReadPasswordFile opens.
    return ReadFrom(handle, name);
}

// Windows hands a program's narrow environment over in its ANSI code page: the wide one is the one typed.
std::optional<crypto::TSecret> PasswordFromVariable(const std::string& name)
{
    const std::optional<std::wstring> wideName = wide::FromUtf8(name);
    if (!wideName)
        return std::nullopt;
    wchar_t* value = ::_wgetenv(wideName->c_str());
    if (value == nullptr)
        return std::nullopt;
    std::optional<std::string> utf8 = wide::ToUtf8(value);
    // Taken once a run: the runtime's copy is wiped, and the variable leaves the process's environment.
    crypto::Wipe(value, std::wcslen(value) * sizeof(wchar_t));
    ::_wputenv_s(wideName->c_str(), L"");
    ::SetEnvironmentVariableW(wideName->c_str(), nullptr);
    if (!utf8)
        return crypto::TSecret("\xFF"); // lone surrogates: refused as not UTF-8
    // The conversion went through an ordinary string, so its bytes are wiped once the secret is
    // built.
    crypto::TSecret secret(*utf8);
    crypto::Wipe(utf8->data(), utf8->size());
    return secret;
}

crypto::TSecret FileTextAsUtf8(crypto::TSecret text)
{
    if (crypto::IsUtf8(text.View()))
        return text;
    const std::string_view bytes = text.View();
    std::wstring wide;
    // FF and FE never occur in UTF-8, so a marked UTF-16 text always gets past the check above to
    // here.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        // Notepad's "Unicode" (UTF-16 with its mark), little- or big-endian.
        const bool little = bytes[0] == '\xFF';
        wide.reserve(bytes.size() / 2);  // never grown, so no copy is left behind
        // Starts after the two mark bytes; an odd byte at the end is dropped. Little-endian 61 00
        // gives 0x0061, "a", as does big-endian 00 61.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto first = static_cast<unsigned char>(bytes[i]);
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            wide.push_back(static_cast<wchar_t>(little ? first | (second << 8) : (first << 8) | second));
        }
    } else {
        const int wideSize = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(),
                                                   static_cast<int>(bytes.size()), nullptr, 0);
        // Bytes the code page cannot map leave the text unconverted, and so still not UTF-8.
        if (wideSize <= 0)
            return text;
        wide.assign(static_cast<std::size_t>(wideSize), L'\0');
        ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                              wide.data(), wideSize);
    }
    const int wideSize = static_cast<int>(wide.size());
    crypto::TSecret utf8;
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, utf8.Resize(static_cast<std::size_t>(size)), size,
                              nullptr, nullptr);
    crypto::Wipe(wide.data(), wide.capacity() * sizeof(wchar_t));
    return utf8;
}

} // namespace vantrell::cli
