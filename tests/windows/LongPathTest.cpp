// SPDX-License-Identifier: MIT
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LineList.h"
#include "ProcessRunner.h"
#include "PageFile.h"
#include "WideNames.h"
#include "WindowsFiles.h"

// Paths past the system's old 260-character limit, which deep site trees reach easily: the companion reads,
// writes, lists and creates them as it does short ones.
namespace vantrell {
namespace {

using test::RunProgram;
using test::TRunOptions;
using test::TRunResult;
using test::TWindowsTempDir;

constexpr std::size_t kOldLimit = MAX_PATH;

// The test's own way to long names, independent of the program's: the \\?\ form of an absolute path.
std::wstring Long(const std::string& absolute) { return L"\\\\?\\" + wide::FromUtf8(absolute).value(); }

void MakeLongFolder(const std::string& path)
{
    ASSERT_TRUE(::CreateDirectoryW(Long(path).c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS)
        << path.size() << " characters, error " << ::GetLastError();
}

void PutLongFile(const std::string& path, const std::string& bytes)
{
    const HANDLE file =
        ::CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD put = 0;
    EXPECT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
    ::CloseHandle(file);
}

// Empty with `missing` set when there is no such file.
std::string GetLongFile(const std::string& path, bool* missing = nullptr)
{
    const HANDLE file = ::CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (missing != nullptr)
        *missing = file == INVALID_HANDLE_VALUE;
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    ::CloseHandle(file);
    return bytes;
}

// Names in a folder, sorted, ". .." left out; what a run left behind besides its outputs shows here.
std::vector<std::string> LongListing(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((Long(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(wide::ToUtf8(name).value());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveLongTree(const std::string& folder)
{
    for (const std::string& name : LongListing(folder)) {
        const std::string path = folder + "\\" + name;
        const DWORD attributes = ::GetFileAttributesW(Long(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            RemoveLongTree(path);
        } else {
            ::SetFileAttributesW(Long(path).c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(Long(path).c_str());
        }
    }
    ::RemoveDirectoryW(Long(folder).c_str());
}

std::string PageOf(const std::string& text) { return MakeScriptPageFrom(SplitLines(text)).TextForm(); }

// A temporary folder whose long contents are removed with the \\?\ names they need.
class LongPaths : public ::testing::Test {
protected:
    ~LongPaths() override
    {
        for (const std::string& name : LongListing(temp_.Path()))
            RemoveLongTree(temp_ / name);
    }

    // A folder name of `length` characters, mixed scripts so that UTF-8 and UTF-16 lengths differ.
    static std::string Segment(char tag, std::size_t length)
    {
        std::string name(1, tag);
        name += "-网页";
        while (name.size() < length + 4)  // each Chinese character is 3 bytes, 1 UTF-16 unit
            name += static_cast<char>('a' + name.size() % 26);
        return name;
    }

    TRunResult Companion(const std::vector<std::string>& args, const std::string& folder = {})
    {
        TRunOptions options;
        options.workingDir = folder;
        TRunResult result = RunProgram(test::CompanionPath(), args, options);
        EXPECT_FALSE(result.timedOut) << "the companion did not end";
        return result;
    }

    TWindowsTempDir temp_;
};

TEST_F(LongPaths, OneLongPathAsAFileAndAsASiteFolder)
{
    // A site whose own folder lies past the limit, named relative to the current folder, with slashes.
    std::string site = temp_.Path(), relative;
    for (const char tag : {'a', 'b', 'c'}) {
        site += '\\';
        site += Segment(tag, 90);
        MakeLongFolder(site);
        if (!relative.empty())
            relative += '/';
        relative += Segment(tag, 90);
    }
    const std::string leaf = Segment('p', 40) + ".htm";
    const std::string input = site + "\\" + leaf;
    const std::string text = "x + y\r\n\xC4\xE3\xBA\xC3";
    PutLongFile(input, text);
    MakeLongFolder(site + "\\sub");
    PutLongFile(site + "\\sub\\a.htm", "a");
    ASSERT_GT(wide::FromUtf8(site)->size(), kOldLimit);

    // The file alone, into an output folder that the companion makes, parents and all.
    const std::string out = temp_ / Segment('o', 120) + "\\" + Segment('q', 120) + "\\" + Segment('r', 60);
    const std::string output = out + "\\" + leaf;
    const TRunResult encrypted = Companion({"encrypt", "-o", out, input});
    EXPECT_EQ(encrypted.exitCode, 0) << encrypted.err;
    EXPECT_EQ(encrypted.out, output + "\n");
    EXPECT_EQ(GetLongFile(output), PageOf(text));

    // Back over itself: the save's temporary file sits beside it, longer still, and is gone after.
    const TRunResult decrypted = Companion({"decrypt", "--yes", "-o", out, output});
    EXPECT_EQ(decrypted.exitCode, 0) << decrypted.err;
    EXPECT_EQ(GetLongFile(output), text + "\r\n");
    EXPECT_EQ(LongListing(out), std::vector<std::string>{leaf});

    // The folder, walked.
    const TRunResult walked = Companion({"encrypt", "-r", "-o", "site-out", relative}, temp_.Path());
    EXPECT_EQ(walked.exitCode, 0) << walked.err;
    EXPECT_EQ(walked.out, "site-out\\" + leaf + "\nsite-out\\sub\\a.htm\n");
    EXPECT_EQ(GetLongFile(temp_ / "site-out\\" + leaf), PageOf(text));
    EXPECT_EQ(GetLongFile(temp_ / "site-out\\sub\\a.htm"), PageOf("a"));
}

TEST_F(LongPaths, DeepSiteTreeIsWalkedAndWrittenWhole)
{
    // A site nested ten folders deep: its pages and the other files under it pass 260 characters midway.
    const std::string site = temp_ / "site";
    MakeLongFolder(site);
    std::string relative;
    std::vector<std::string> pages, copies;
    for (int level = 0; level < 10; ++level) {
        if (!relative.empty())
            relative += '\\';
        relative += Segment(static_cast<char>('f' + level), 30);
        MakeLongFolder(site + "\\" + relative);
        pages.push_back(relative + "\\index.htm");
        PutLongFile(site + "\\" + pages.back(), "page " + std::to_string(level));
        copies.push_back(relative + "\\logo.gif");
        PutLongFile(site + "\\" + copies.back(), "GIF89a " + std::to_string(level));
    }
    ASSERT_GT(wide::FromUtf8(site + "\\" + pages.back())->size(), kOldLimit);
    ASSERT_LT(wide::FromUtf8(site + "\\" + pages.front())->size(), kOldLimit);

    const std::string out = temp_ / "out";
    const TRunResult result = Companion({"encrypt", "-r", "-o", out, site});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        bool missing = false;
        EXPECT_EQ(GetLongFile(out + "\\" + pages[i], &missing), PageOf("page " + std::to_string(i))) << i;
        EXPECT_FALSE(missing) << pages[i];
        EXPECT_EQ(GetLongFile(out + "\\" + copies[i], &missing), "GIF89a " + std::to_string(i)) << i;
        EXPECT_FALSE(missing) << copies[i];
        EXPECT_NE(result.out.find(out + "\\" + pages[i] + "\n"), std::string::npos) << pages[i];
    }
    EXPECT_EQ(result.err, "");

    // In place, keeping each old page beside the new one, at the top of the tree and at its deepest alike.
    const TRunResult inPlace = Companion({"encrypt", "-r", "--in-place=.old", site});
    EXPECT_EQ(inPlace.exitCode, 0) << inPlace.err;
    for (const std::size_t i : {std::size_t{0}, pages.size() - 1}) {
        EXPECT_EQ(GetLongFile(site + "\\" + pages[i]), PageOf("page " + std::to_string(i))) << i;
        EXPECT_EQ(GetLongFile(site + "\\" + pages[i] + ".old"), "page " + std::to_string(i)) << i;
    }
    EXPECT_EQ(LongListing(site + "\\" + relative),
              (std::vector<std::string>{"index.htm", "index.htm.old", "logo.gif"}));
}

// How a name reaches the wide API: absolute, as the system would make it, then in the form with no length limit.
TEST(SystemPath, AbsoluteNamesGetTheLongFormAndDevicesStayAsTheyAre)
{
    wchar_t current[MAX_PATH + 1];
    std::wstring folder(current, ::GetCurrentDirectoryW(MAX_PATH + 1, current));
    if (folder.back() != L'\\')
        folder += L'\\';
    const std::wstring drive = folder.substr(0, 2);

    const struct {
        std::string name;
        std::wstring expected;
    } cases[] = {
        {"C:\\site\\a.htm", L"\\\\?\\C:\\site\\a.htm"},
        {"C:/site/sub/../a.htm", L"\\\\?\\C:\\site\\a.htm"},
        {"C:\\site\\.\\a.htm", L"\\\\?\\C:\\site\\a.htm"},
        {"C:\\out\\\\a.htm", L"\\\\?\\C:\\out\\a.htm"},  // a folder ending in \ gives DIR\\name
        {"a.htm", L"\\\\?\\" + folder + L"a.htm"},
        {"sub/a.htm", L"\\\\?\\" + folder + L"sub\\a.htm"},
        {"\\\\server\\share\\site\\a.htm", L"\\\\?\\UNC\\server\\share\\site\\a.htm"},
        {"//server/share/a.htm", L"\\\\?\\UNC\\server\\share\\a.htm"},
        {"\\\\?\\C:\\already\\long", L"\\\\?\\C:\\already\\long"},
        {"\\\\?\\UNC\\server\\share\\x", L"\\\\?\\UNC\\server\\share\\x"},
        {"\\\\.\\pipe\\name", L"\\\\.\\pipe\\name"},
        {"\\\\.\\NUL", L"\\\\.\\NUL"},
        {"NUL", L"\\\\.\\NUL"},
        {"\xE7\xBD\x91\xE9\xA1\xB5.htm", L"\\\\?\\" + folder + L"\u7F51\u9875.htm"},
        {"", L""},
    };
    for (const auto& c : cases) {
        const std::optional<std::wstring> got = wide::SystemPath(c.name);
        ASSERT_TRUE(got.has_value()) << c.name;
        EXPECT_EQ(wide::ToUtf8(*got).value(), wide::ToUtf8(c.expected).value()) << c.name;
    }
    EXPECT_EQ(wide::SystemPath(wide::ToUtf8(drive).value() + "x"), L"\\\\?\\" + folder + L"x")
        << "a drive-relative name is relative to that drive's current folder";
    EXPECT_FALSE(wide::SystemPath("bad \xFF byte").has_value());

    // And back: what the user reads carries no prefix.
    EXPECT_EQ(wide::WithoutLongPrefix(L"\\\\?\\C:\\site\\a.htm"), L"C:\\site\\a.htm");
    EXPECT_EQ(wide::WithoutLongPrefix(L"\\\\?\\UNC\\server\\share\\a.htm"), L"\\\\server\\share\\a.htm");
    EXPECT_EQ(wide::WithoutLongPrefix(L"\\\\.\\NUL"), L"\\\\.\\NUL");
    EXPECT_EQ(wide::WithoutLongPrefix(L"C:\\a"), L"C:\\a");
}

} // namespace
} // namespace vantrell
