#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BatchRun.h"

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

} // namespace
} // namespace vantrell
