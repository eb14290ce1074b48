// SPDX-License-Identifier: MIT
#include <windows.h>
#include <shellapi.h>

#include <cctype>
#include <cwctype>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "ProcessRunner.h"
#include "Version.h"
#include "WideNames.h"
#include "WindowsFiles.h"

// What Windows reads from our program files, read back the way the system reads it: the version sheet of the
// file's properties, the activation context the loader makes from the manifest, and the icons Explorer shows.
namespace vantrell {
namespace {

struct TProgram {
    std::string path;
    std::wstring fileName;
};

void PrintTo(const TProgram& program, std::ostream* out) { *out << program.path; }

std::vector<TProgram> Programs()
{
    // The window's path beside the companion's, both as the build lays them out.
    std::string window = test::CompanionPath();
    window.erase(window.rfind("cli\\vantrell-cli.exe"));
    return {{test::CompanionPath(), L"vantrell-cli.exe"}, {window + "winui\\vantrell.exe", L"vantrell.exe"}};
}

std::wstring Wide(const std::string& utf8) { return wide::FromUtf8(utf8).value(); }

struct TModuleFree {
    void operator()(HMODULE module) const { ::FreeLibrary(module); }
};
using TModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, TModuleFree>;

TModule LoadAsData(const std::string& path)
{
    return TModule(::LoadLibraryExW(Wide(path).c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

std::wstring VersionString(const std::vector<char>& block, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
    if (!::VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0)
        return {};
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

class ProgramResources : public ::testing::TestWithParam<TProgram> {};

TEST_P(ProgramResources, VersionSheetCarriesTheProjectVersionAndTheFileName)
{
    const std::wstring path = Wide(GetParam().path);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_NE(size, 0u) << "no version information in " << GetParam().path;
    std::vector<char> block(size);
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedLength = 0;
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength));
    ASSERT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // "1.10" is 1.10.0.0 in the numeric fields that Windows compares (installers, the compatibility shims).
    const std::string version = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(version.rfind(VANTRELL_VERSION ".", 0), 0u) << version;
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwFileType, DWORD{VFT_APP});

    EXPECT_EQ(VersionString(block, L"ProductVersion"), Wide(VANTRELL_VERSION));
    EXPECT_EQ(VersionString(block, L"FileVersion"), Wide(VANTRELL_VERSION));
    EXPECT_EQ(VersionString(block, L"ProductName"), L"Vantrell");
    EXPECT_EQ(VersionString(block, L"OriginalFilename"), GetParam().fileName);
    // Task Manager names the process by this; the Chinese must come through as Chinese, not as code-page bytes.
    EXPECT_EQ(VersionString(block, L"FileDescription").rfind(Wide(VANTRELL_DESCRIPTION), 0), 0u);
}

TEST_P(ProgramResources, ManifestMakesAnActivationContextWithStyledControlsPerMonitorDpiAndLongPaths)
{
    const std::wstring path = Wide(GetParam().path);
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);  // the manifest a program is started with
    // What the loader does at start: it fails on a manifest it cannot parse or on a dependency it cannot find.
    const HANDLE context = ::CreateActCtxW(&request);
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "error " << ::GetLastError();

    const auto setting = [&](const wchar_t* ns, const wchar_t* name) {
        wchar_t value[128] = {};
        SIZE_T written = 0;
        if (!::QueryActCtxSettingsW(0, context, ns, name, value, 128, &written))
            return std::wstring(L"(none)");
        return std::wstring(value);
    };
    const wchar_t* const ns2005 = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
    const wchar_t* const ns2016 = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
    EXPECT_EQ(setting(ns2016, L"dpiAwareness").rfind(L"PerMonitorV2", 0), 0u) << setting(ns2016, L"dpiAwareness");
    EXPECT_EQ(setting(ns2005, L"dpiAware"), L"true/pm");
    EXPECT_EQ(setting(ns2016, L"longPathAware"), L"true");

    // The common controls 6 come in through the manifest's dependency: inside the context, comctl32 is the one of
    // the side-by-side assembly (DllGetVersion cannot tell: Wine's answers 5 from either).
    ULONG_PTR cookie = 0;
    ASSERT_TRUE(::ActivateActCtx(context, &cookie));
    const HMODULE controls = ::LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(controls, nullptr);
    wchar_t where[MAX_PATH + 1] = {};
    ::GetModuleFileNameW(controls, where, MAX_PATH + 1);
    std::wstring folder = where;
    for (wchar_t& c : folder)
        c = static_cast<wchar_t>(std::towlower(c));
    EXPECT_NE(folder.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos)
        << wide::ToUtf8(folder).value_or("?");
    ::FreeLibrary(controls);
    ::DeactivateActCtx(0, cookie);
    ::ReleaseActCtx(context);
}

TEST_P(ProgramResources, ProgramIconComesInTheSizesWindowsShows)
{
    const TModule module = LoadAsData(GetParam().path);
    ASSERT_TRUE(module) << "error " << ::GetLastError();
    // The icon group Explorer takes is the first; each size it asks for must be drawn, not scaled from another.
    const HRSRC found = ::FindResourceW(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_NE(found, nullptr) << "no icon group 1";
    const auto* group = static_cast<const BYTE*>(::LockResource(::LoadResource(module.get(), found)));
    ASSERT_NE(group, nullptr);
    for (const int size : {16, 32, 48}) {
        const int id = ::LookupIconIdFromDirectoryEx(const_cast<BYTE*>(group), TRUE, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(id, 0) << size;
        const HRSRC image = ::FindResourceW(module.get(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));  // RT_ICON
        ASSERT_NE(image, nullptr) << size;
        const auto* header = static_cast<const BITMAPINFOHEADER*>(::LockResource(::LoadResource(module.get(), image)));
        EXPECT_EQ(header->biWidth, size);
        EXPECT_EQ(header->biBitCount, 32) << "alpha";
        const HICON icon = ::CreateIconFromResourceEx(reinterpret_cast<BYTE*>(const_cast<BITMAPINFOHEADER*>(header)),
                                                      ::SizeofResource(module.get(), image), TRUE, 0x00030000, size,
                                                      size, LR_DEFAULTCOLOR);
        EXPECT_NE(icon, nullptr) << size;
        ::DestroyIcon(icon);
    }
    // What shortcuts and the taskbar use.
    EXPECT_GE(::ExtractIconExW(Wide(GetParam().path).c_str(), -1, nullptr, nullptr, 0), 1u);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramResources, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<TProgram>& program) {
                             std::string name;
                             for (const wchar_t c : program.param.fileName)
                                 if (std::isalnum(static_cast<unsigned char>(c)) && c < 128)
                                     name += static_cast<char>(c);
                             return name;
                         });

} // namespace
} // namespace vantrell
