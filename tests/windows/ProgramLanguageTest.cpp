// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "ProcessRunner.h"
#include "WideNames.h"
#include "WindowsFiles.h"

// Our programs' resources as the system finds them: their language, the copyright line of the file's properties,
// and the large icons a high-DPI desktop and Explorer's large views ask for.
namespace vantrell {
namespace {

std::wstring Wide(const std::string& utf8) { return wide::FromUtf8(utf8).value(); }

std::vector<std::string> Programs()
{
    std::string window = test::CompanionPath();
    // Keeps the prefix with its trailing backslash: "C:\b\cli\vantrell-cli.exe" leaves "C:\b\". A
    // path without this exact ending, backslash included, makes rfind return npos and erase throw
    // std::out_of_range.
    window.erase(window.rfind("cli\\vantrell-cli.exe"));
    return {test::CompanionPath(), window + "winui\\vantrell.exe"};
}

struct TModuleFree {
    // unique_ptr skips the deleter for null, so a failed load never reaches FreeLibrary.
    void operator()(HMODULE module) const { ::FreeLibrary(module); }
};
using TModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, TModuleFree>;

TModule LoadAsData(const std::string& path)
{
    // Mapped as data, the program runs no code and loads none of its imports. Failure gives an
    // empty TModule, which callers must test.
    return TModule(
        ::LoadLibraryExW(Wide(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

struct TResource {
    ULONG_PTR type;
    ULONG_PTR name;
    WORD language;
};

// Every resource with a numbered type and name, as the system lists them.
std::vector<TResource> Resources(HMODULE module)
{
    std::vector<TResource> found;
    ::EnumResourceTypesW(
        module,
        [](HMODULE m, LPWSTR type, LONG_PTR list) -> BOOL {
            ::EnumResourceNamesW(
                m, type,
                [](HMODULE m2, LPCWSTR t, LPWSTR name, LONG_PTR l) -> BOOL {
                    ::EnumResourceLanguagesW(
                        m2, t, name,
                        [](HMODULE, LPCWSTR t3, LPCWSTR n3, WORD language, LONG_PTR l3) -> BOOL {
                            // The callbacks must be captureless to convert to function pointers,
                            // so the vector's address travels down through the LONG_PTR argument
                            // of all three levels.
                            reinterpret_cast<std::vector<TResource>*>(l3)->push_back(
                                {reinterpret_cast<ULONG_PTR>(t3), reinterpret_cast<ULONG_PTR>(n3), language});
                            // TRUE asks for the next entry; FALSE would end the enumeration early
                            // and leave resources unlisted.
                            return TRUE;
                        },
                        l);
                    return TRUE;
                },
                list);
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&found));
    return found;
}

class ProgramLanguage : public ::testing::TestWithParam<std::string> {};

TEST_P(ProgramLanguage, EveryResourceIsChineseButTheNeutralManifest)
{
    const TModule module = LoadAsData(GetParam());
    ASSERT_TRUE(module) << "error " << ::GetLastError();
    const std::vector<TResource> resources = Resources(module.get());
    // A LANGID holds the sublanguage above bit 10: (2 << 10) | 4 = 0x0804, Chinese (Simplified).
    constexpr WORD kChinese = 0x0804;
    int icons = 0;
    int versions = 0;
    int manifests = 0;
    for (const TResource& r : resources) {
        // Type 24 is RT_MANIFEST; below, 3 is RT_ICON, a single image rather than a group, and 16
        // is RT_VERSION.
        if (r.type == 24) {
            ++manifests;
            EXPECT_EQ(r.language, 0) << "manifest " << r.name;
        } else {
            EXPECT_EQ(r.language, kChinese) << "type " << r.type << " name " << r.name;
        }
        icons += r.type == 3 ? 1 : 0;
        versions += r.type == 16 ? 1 : 0;
    }
    EXPECT_EQ(manifests, 1);
    EXPECT_EQ(versions, 1);
    // One image per size: 24, 64, 128 and 256 looked up below, and 16, 32 and 48 in
    // ProgramResourcesTest.cpp.
    EXPECT_EQ(icons, 7);
}

TEST_P(ProgramLanguage, CopyrightLineIsTheLicencesOwn)
{
    const std::string licence = test::GetFile(VANTRELL_SOURCE_DIR "/LICENSE");
    const std::size_t at = licence.find("\nCopyright ");
    ASSERT_NE(at, std::string::npos);
    // With the match at 10 and the next newline at 40, this takes 29 characters from 11, without
    // either newline.
    const std::string line = licence.substr(at + 1, licence.find('\n', at + 1) - at - 1);

    const std::wstring path = Wide(GetParam());
    DWORD ignored = 0;
    // A size of 0 reports failure and leaves the block empty, which the next assertion catches.
    std::vector<char> block(::GetFileVersionInfoSizeW(path.c_str(), &ignored));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\StringFileInfo\\080404b0\\LegalCopyright", &value, &length));
    // The length counts the terminating null, which is dropped before comparing.
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value), length - 1), Wide(line));
}

TEST_P(ProgramLanguage, IconIsDrawnAtEverySizeUpTo256)
{
    const TModule module = LoadAsData(GetParam());
    ASSERT_TRUE(module);
    const HRSRC found = ::FindResourceW(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_NE(found, nullptr);
    auto* group = static_cast<BYTE*>(::LockResource(::LoadResource(module.get(), found)));
    for (const int size : {24, 64, 128, 256}) {
        // This returns the closest image when the exact size is absent, so a nonzero id proves
        // little; the width read from the image's own header below does.
        const int id = ::LookupIconIdFromDirectoryEx(group, TRUE, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(id, 0) << size;
        const HRSRC image = ::FindResourceW(module.get(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));  // RT_ICON
        ASSERT_NE(image, nullptr) << size;
        auto* bytes = static_cast<BYTE*>(::LockResource(::LoadResource(module.get(), image)));
        const DWORD length = ::SizeofResource(module.get(), image);
        // The largest as PNG, as Windows keeps its own; the others as bitmaps of that very size.
        if (size == 256)
            EXPECT_EQ(std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8), 0);
        else
            EXPECT_EQ(reinterpret_cast<const BITMAPINFOHEADER*>(bytes)->biWidth, size);
        const HICON icon = ::CreateIconFromResourceEx(bytes, length, TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        // GetIconInfo hands out new bitmaps that the caller must delete, separately from the icon.
        ASSERT_TRUE(::GetIconInfo(icon, &info));
        BITMAP bitmap{};
        ::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        EXPECT_EQ(bitmap.bmHeight, size);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(icon);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramLanguage, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<std::string>& program) {
                             // Test names allow no backslashes or dots and must be unique, so the
                             // path is reduced to one word.
                             return program.param.find("vantrell-cli") != std::string::npos ? std::string("companion")
                                                                                            : std::string("window");
                         });

} // namespace
} // namespace vantrell
