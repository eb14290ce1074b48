// SPDX-License-Identifier: MIT
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BatchRun.h"
#include "OutputPath.h"
#include "WideNames.h"

// The Windows build holds names as UTF-8; the window's lists held them in the GBK code page. For every name
// that GBK can spell, both must give the same output path, byte for byte once written in GBK.
namespace vantrell {
namespace {

constexpr UINT kGbk = 936;

std::string GbkToUtf8(const std::string& gbk)
{
    const int size = static_cast<int>(gbk.size());
    const int needed = ::MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), size, nullptr, 0);
    EXPECT_GT(needed, 0) << "not GBK: " << gbk;
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), size, wide.data(), needed);
    return wide::ToUtf8(wide).value();
}

std::string Utf8ToGbk(const std::string& utf8)
{
    const std::wstring wide = wide::FromUtf8(utf8).value();
    const int size = static_cast<int>(wide.size());
    BOOL lost = FALSE;
    const int needed = ::WideCharToMultiByte(kGbk, 0, wide.data(), size, nullptr, 0, nullptr, &lost);
    std::string gbk(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(kGbk, 0, wide.data(), size, gbk.data(), needed, nullptr, &lost);
    EXPECT_FALSE(lost) << utf8;
    return gbk;
}

TEST(OutputPath, Utf8NamesGiveTheGbkRulesPathByteForByte)
{
    struct TCase {
        std::string folder, item;
    };
    const std::vector<TCase> cases = {
        {"C:\\out", "C:\\in\\\x81\x5C.htm"},             // 乗: trail byte 5C
        {"C:\\out", "C:\\in\\\x95\x5C\\x.htm"},          // 昞 then a real backslash
        {"C:\\out", "C:\\in\\\x88\x5C\x95\x5C"},          // nothing but trail-5C characters
        {"C:\\", "D:\\\xCD\xF8\xD2\xB3\\\xCA\xD7\xD2\xB3.htm"},  // 网页\首页.htm into a drive's root
        {"D:\\\xCD\xF8\xD2\xB3", "C:\xC4\xE3\xBA\xC3.htm"},      // drive-relative: the colon ends the folder
        {"C:\\out", "\x81\x81\\x"},
        {"C:\\out", "page.htm"},
    };
    for (const auto& c : cases) {
        const std::string byGbk = ComposeOutputPath(c.folder, c.item, TPathRules::Windows);
        const std::string byUtf8 =
            ComposeOutputPath(GbkToUtf8(c.folder), GbkToUtf8(c.item), TPathRules::WindowsUtf8);
        EXPECT_EQ(Utf8ToGbk(byUtf8), byGbk) << c.item;
    }
}

} // namespace
} // namespace vantrell
