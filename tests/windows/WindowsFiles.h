// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace vantrell::test {

// Files by UTF-8 name through the wide API, for names of any script.
void PutFile(const std::string& path, const std::string& bytes);
std::string GetFile(const std::string& path);  // throws std::runtime_error when it cannot be read
unsigned long AttributesOf(const std::string& path);  // INVALID_FILE_ATTRIBUTES when missing
bool SetAttributes(const std::string& path, unsigned long attributes);
void MakeFolder(const std::string& path);

// A fresh folder under the system's temporary folder, as a backslash path with a drive letter ("C:\...").
class TWindowsTempDir {
public:
    TWindowsTempDir();
    ~TWindowsTempDir();
    TWindowsTempDir(const TWindowsTempDir&) = delete;
    TWindowsTempDir& operator=(const TWindowsTempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
    // Every name in the folder, UTF-8, sorted.
    std::string Listing() const;

private:
    std::string path_;
};

// A variable of this process (and so of every program it starts) for one test, the old value back after it.
class TScopedVariable {
public:
    TScopedVariable(const wchar_t* name, const std::optional<std::string>& value);
    ~TScopedVariable();
    TScopedVariable(const TScopedVariable&) = delete;
    TScopedVariable& operator=(const TScopedVariable&) = delete;

private:
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

// The companion built beside this suite.
std::string CompanionPath();

} // namespace vantrell::test
