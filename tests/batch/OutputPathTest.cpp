// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BatchRun.h"
#include "OutputPath.h"

namespace vantrell {
namespace {

struct TPathCase {
    std::string folder, item, expected;
};

TEST(OutputPath, PosixPutsOneSlashBeforeTheNameAfterTheLastSlash)
{
    const std::vector<TPathCase> cases = {
        {"/out", "/home/me/page.html", "/out/page.html"},
        {"/out/", "/a/b.html", "/out//b.html"},
        {"/", "/a/b.html", "//b.html"},
        {"/out", "page.html", "/out/page.html"},
        {"/out", "/a/x\\y:z.html", "/out/x\\y:z.html"},  // backslash and colon are plain bytes here
        {"/out", "/a/\x95\x5C.html", "/out/\x95\x5C.html"},
        {"/out", "/a/dir/", "/out/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeOutputPath(c.folder, c.item, TPathRules::Posix), c.expected)
            << "folder " << c.folder << " item " << c.item;
}

TEST(OutputPath, WindowsCutsAtTheLastBackslashOrColonThatIsACharacterOfItsOwn)
{
    const std::vector<TPathCase> cases = {
        {"C:\\out", "C:\\in\\page.html", "C:\\out\\page.html"},
        {"C:\\", "D:\\a\\b.htm", "C:\\\\b.htm"},
        {"C:\\out", "D:page.htm", "C:\\out\\page.htm"},
        {"C:\\out", "page.htm", "C:\\out\\page.htm"},
        {"C:\\out", "C:\\a/b.htm", "C:\\out\\a/b.htm"},
        // 0x95 0x5C is one double-byte character: its trail byte is no separator.
        {"C:\\out", "C:\\in\\\x95\x5C.htm", "C:\\out\\\x95\x5C.htm"},
        {"C:\\out", "C:\\in\\\x95\x5C\\x.htm", "C:\\out\\x.htm"},
        {"C:\\out", "a\x81\\b", "C:\\out\\a\x81\\b"},
        {"C:\\out", "a\xFE:b", "C:\\out\\a\xFE:b"},
        // Pairs are counted from the start: 81 81 is one character, so the backslash after it stands alone.
        {"C:\\out", "\x81\x81\\x", "C:\\out\\x"},
        {"C:\\out", "\x81\x81\x81\\x", "C:\\out\\\x81\x81\x81\\x"},
        // 0x80 and 0xFF lead nothing.
        {"C:\\out", "a\x80\\b", "C:\\out\\b"},
        {"C:\\out", "a\xFF\\b", "C:\\out\\b"},
        // A lead byte at the very end has no trail to take.
        {"C:\\out", "C:\\a\\b\x81", "C:\\out\\b\x81"},
        {"C:\\out", "C:\\a\\\x81", "C:\\out\\\x81"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeOutputPath(c.folder, c.item, TPathRules::Windows), c.expected)
            << "folder " << c.folder << " item " << c.item;
}

// The Windows build holds names as UTF-8, where no byte of a multi-byte character is below 0x80.
TEST(OutputPath, WindowsUtf8CutsAtTheLastBackslashColonOrSlash)
{
    const std::vector<TPathCase> cases = {
        {"C:\\out", "C:\\in\\page.html", "C:\\out\\page.html"},
        {"C:\\", "D:\\a\\b.htm", "C:\\\\b.htm"},
        {"C:\\out", "D:page.htm", "C:\\out\\page.htm"},
        {"C:\\out", "page.htm", "C:\\out\\page.htm"},
        {"C:\\out", "sub/a.htm", "C:\\out\\a.htm"},
        {"C:\\out", "\\\\server\\share\\a.htm", "C:\\out\\a.htm"},
        // 乗 (GBK 81 5C) and 昞 (GBK 95 5C) in UTF-8: nothing to skip.
        {"C:\\out", "C:\\in\\\xE4\xB9\x97.htm", "C:\\out\\\xE4\xB9\x97.htm"},
        {"C:\\out", "C:\\in\\\xE6\x98\x9E\\x.htm", "C:\\out\\x.htm"},
        {"D:\\网页", "C:\\文件\\首页.htm", "D:\\网页\\首页.htm"},
        {"C:\\out", "C:\\a\\", "C:\\out\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeOutputPath(c.folder, c.item, TPathRules::WindowsUtf8), c.expected)
            << "folder " << c.folder << " item " << c.item;
}

TEST(OutputClash, FindsTheFirstPairThatWouldShareAnOutputPath)
{
    struct TCase {
        const char* name;
        TPathRules rules;
        std::vector<std::string> items;
        int first, second;  // -1: no clash
    };
    const std::vector<TCase> cases = {
        {"distinct names", TPathRules::Posix, {"/a/x.html", "/a/y.html", "/b/z.html"}, -1, -1},
        {"one name in two folders", TPathRules::Posix, {"/s/index.html", "/s/t.html", "/s/sub/index.html"}, 0, 2},
        {"the first pair wins", TPathRules::Posix, {"/a/p", "/b/q", "/c/q", "/d/p"}, 1, 2},
        {"case differs on POSIX", TPathRules::Posix, {"/a/Page.html", "/b/page.html"}, -1, -1},
        {"case differs on Windows", TPathRules::Windows, {"C:\\a\\Page.HTML", "D:page.html"}, 0, 1},
        // 0x95 0x41 is one double-byte character: its trail byte is no "A" to fold into "a".
        {"a trail byte is no letter", TPathRules::Windows, {"C:\\\x95\x41.htm", "C:\\x\\\x95\x61.htm"}, -1, -1},
        {"case differs in UTF-8 names", TPathRules::WindowsUtf8, {"C:\\a\\\xE7\xBD\x91" "A.htm", "b/\xE7\xBD\x91" "a.HTM"}, 0, 1},
    };
    for (const TCase& c : cases) {
        const auto clash = FindOutputClash("/out", c.items, c.rules);
        if (c.first < 0) {
            EXPECT_FALSE(clash.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(clash.has_value()) << c.name;
        EXPECT_EQ(clash->first, c.first) << c.name;
        EXPECT_EQ(clash->second, c.second) << c.name;
        EXPECT_EQ(clash->outputPath, ComposeOutputPath("/out", c.items[static_cast<std::size_t>(c.second)], c.rules))
            << c.name;
    }
}

} // namespace
} // namespace vantrell
