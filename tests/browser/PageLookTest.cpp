// SPDX-License-Identifier: MIT
// How a page is named to the browser and when two screenshots count as the same.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "PageLook.h"

namespace vantrell {
namespace {

TEST(FileUrl, EscapesWhatAUrlWouldReadOtherwise)
{
    const struct {
        const char* path;
        const char* url;
    } cases[] = {
        {"/tmp/a.html", "file:///tmp/a.html"},
        // "#" would start a fragment, "?" a query, "%" an escape: each would load another file or none.
        {"/tmp/a b#c?d%41.html", "file:///tmp/a%20b%23c%3Fd%2541.html"},
        // Names go byte for byte, so a page named in UTF-8 or in GBK is found as it is on disk.
        {"/tmp/\xE4\xB8\xAD.html", "file:///tmp/%E4%B8%AD.html"},
        {"/tmp/\xD6\xD0.htm", "file:///tmp/%D6%D0.htm"},
        {"/tmp/./x/../y.html", "file:///tmp/y.html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileUrl(c.path), c.url) << c.path;
}

TEST(FileUrl, TakesARelativePathFromTheCurrentFolder)
{
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(FileUrl("out/a.html"), FileUrl(here + "/out/a.html"));
    EXPECT_TRUE(FileUrl("out/a.html").starts_with("file:///"));
}

TPixels Grey(int width, int height, std::uint32_t value = 0x808080)
{
    return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, value)};
}

TEST(SamePixels, AllowsFontSmoothingButNotAChange)
{
    const TPixels base = Grey(100, 10);  // 1,000 pixels: one may differ
    const auto with = [&](int changed, std::uint32_t value) {
        TPixels other = base;
        for (int i = 0; i < changed; ++i)
            other.rgb[static_cast<std::size_t>(i) * 2] = value;
        return other;
    };
    EXPECT_TRUE(SamePixels(base, base));
    EXPECT_TRUE(SamePixels(base, with(1, 0x000000)));
    EXPECT_FALSE(SamePixels(base, with(2, 0x000000)));
    // Within 16 in every channel counts as the same colour, in each channel alone.
    EXPECT_TRUE(SamePixels(base, with(500, 0x909090)));
    EXPECT_FALSE(SamePixels(base, with(500, 0x918080)));
    EXPECT_FALSE(SamePixels(base, with(500, 0x809180)));
    EXPECT_FALSE(SamePixels(base, with(500, 0x808091)));
    EXPECT_FALSE(SamePixels(base, with(500, 0x6F8080)));
    EXPECT_FALSE(SamePixels(base, Grey(10, 100)));
    EXPECT_FALSE(SamePixels(TPixels{}, TPixels{}));
}

TEST(CompareLooks, NamesEachPartThatDiffers)
{
    const TPageLook original{"text", "title", "CSS1Compat", "UTF-8", {}};
    EXPECT_FALSE(CompareLooks(original, original).Any());
    TPageLook page = original;
    page.mode = "BackCompat";
    page.text = "text\xEF\xBB\xBF";
    const TLookDifference differs = CompareLooks(original, page);
    EXPECT_TRUE(differs.text && differs.mode);
    EXPECT_FALSE(differs.title || differs.charset || differs.pixels);
    // Pixels count only when they were taken.
    TPageLook drawn = original;
    drawn.pixels = Grey(8, 8);
    EXPECT_FALSE(CompareLooks(drawn, drawn).Any());
    TPageLook otherDrawn = original;
    otherDrawn.pixels = Grey(8, 8, 0xFFFFFF);
    EXPECT_TRUE(CompareLooks(drawn, otherDrawn).pixels);
}

} // namespace
} // namespace vantrell
