// SPDX-License-Identifier: MIT
#include "WindowsFiles.h"

#include "ProcessRunner.h"

#include <windows.h>

#include <filesystem>
#include <set>
#include <stdexcept>

#include "WideNames.h"

namespace vantrell::test {
namespace {

// Gives tests files, folders, attributes and environment variables through the wide Windows API,
// with UTF-8 text widened just before each call. A failed create, open or write becomes
// std::runtime_error, while the attribute helpers hand back what the API reports. Two classes tie
// state to a scope: one puts an environment variable back in its destructor, the other makes a
// folder and then removes it with its contents.
std::wstring Wide(const std::string& utf8) { return wide::FromUtf8(utf8).value(); }

} // namespace

// Keeps only the pointer to the name, which the destructor uses again, so the string must outlive
// this object.
TScopedVariable::TScopedVariable(const wchar_t* name, const std::optional<std::string>& value) : name_(name)
{
    wchar_t old[32768];
    const DWORD got = ::GetEnvironmentVariableW(name, old, 32768);
    // On success the count leaves out the terminating null. For a buffer too small it is the size
    // needed, which the upper bound rejects.
    if (got > 0 && got < 32768)
        old_ = std::wstring(old, got);
    ::SetEnvironmentVariableW(name, value ? Wide(*value).c_str() : nullptr);
}

// A null value deletes the variable, so one with no recorded old value is removed.
TScopedVariable::~TScopedVariable() { ::SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }

void PutFile(const std::string& path, const std::string& bytes)
{
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create test file " + path);
    DWORD put = 0;
    const BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    ::CloseHandle(file);
    // A short write counts as a failure too.
    if (!ok || put != bytes.size())
        throw std::runtime_error("cannot write test file " + path);
}

std::string GetFile(const std::string& path)
{
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot read test file " + path);
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with zero bytes, so a 70000-byte file comes in as
    // 65536, then 4464, then stops.
    while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    ::CloseHandle(file);
    return bytes;
}

unsigned long AttributesOf(const std::string& path) { return ::GetFileAttributesW(Wide(path).c_str()); }

bool SetAttributes(const std::string& path, unsigned long attributes)
{
    return ::SetFileAttributesW(Wide(path).c_str(), attributes) != 0;
}

void MakeFolder(const std::string& path)
{
    if (!::CreateDirectoryW(Wide(path).c_str(), nullptr))
        throw std::runtime_error("cannot make test folder " + path);
}

TWindowsTempDir::TWindowsTempDir()
{
    wchar_t base[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
    std::wstring folder(base, length);
    // GetTempPathW ends its path with a backslash; the join below adds its own.
    if (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::wstring candidate = folder + L"\\vantrell-win-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                       std::to_wstring(::GetTickCount64() + attempt);
        // Creation fails when the name already exists, so success proves the folder is new. The
        // process id keeps parallel runs apart, and each attempt shifts the tick count.
        if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
            path_ = wide::ToUtf8(candidate).value();
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TWindowsTempDir::~TWindowsTempDir()
{
    // Read-only files would stop the removal.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Wide(path_), ignored))
        ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove_all(Wide(path_), ignored);
}

std::string TWindowsTempDir::Listing() const
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Wide(path_)))
        names.insert(wide::ToUtf8(entry.path().filename().wstring()).value());
    std::string listing;
    // The set has sorted the names by their bytes; "b" and "a" give "a b", an empty folder an
    // empty string.
    for (const std::string& name : names)
        listing += (listing.empty() ? "" : " ") + name;
    return listing;
}

std::string CompanionPath() { return ProgramBesideThis(VANTRELL_CLI_RELATIVE_PATH); }

} // namespace vantrell::test
