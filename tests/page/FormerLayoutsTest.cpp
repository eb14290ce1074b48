// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "LockedPage.h"
#include "ModernPage.h"
#include "PageFile.h"
#include "PageStream.h"
#include "SizelessSource.h"

namespace vantrell {
namespace {

using namespace std::literals;

// A modern page as earlier versions wrote it: the same page, in the wrapper they used.
std::string FormerPageOf(const std::string& file)
{
    std::string page = MakeModernPage(file, FindPageCharset(file));
    page.replace(page.find(ModernPrefix), ModernPrefix.size(), FormerModernPrefix);
    page.replace(page.rfind(ModernSuffix), ModernSuffix.size(), FormerModernSuffix);
    return page;
}

TEST(FormerModernLayout, ItsPagesAreStillToldReadBackAndNotEncryptedAgain)
{
    const std::vector<std::string> files = {
        "<p>x</p>",
        "\xEF\xBB\xBF<!DOCTYPE html>\n<html><title>t</title>\r\n<p>a\0b</p>\r"s,
        "<!-- <SCRIPT>var Page=\" --><!DOCTYPE html><p>\"x\"</p>",
        "<meta charset=\"gbk\">\x82\x7D" + std::string(300, 'a'),
    };
    for (const std::string& file : files) {
        const std::string page = FormerPageOf(file);
        EXPECT_EQ(FindPageLayout(page), TPageLayout::Modern) << page;
        EXPECT_EQ(RestoreModernPage(page), file) << page;
        // In blocks smaller than the wrapper, with and without a size to look at the end by.
        for (const std::size_t block : {std::size_t{7}, std::size_t{64}}) {
            TViewSource sized(page);
            TSizelessSource sizeless(page);
            EXPECT_EQ(FindPageLayout(sized, block), TPageLayout::Modern) << page;
            EXPECT_TRUE(IsScriptPage(sized, block)) << page;
            EXPECT_TRUE(IsScriptPage(sizeless, block)) << page;
        }
    }
    // Its shape rules hold as before: a quote, a '+' or a line end in the body is no page.
    for (const char* body : {"a\"b", "a+b", "a\nb"})
        EXPECT_EQ(FindPageLayout(std::string(FormerModernPrefix) + body + std::string(FormerModernSuffix) + "\r\n"),
                  std::nullopt)
            << body;
}

std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(VANTRELL_FORMER_PAGES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A locked page of the former script (its names global, its original written while the lock page might still
// load), made by this program with those parts of its script put back as they were.
TEST(FormerLockedLayout, ItsPagesAreStillToldAndReadBack)
{
    const std::string page = Fixture("former-locked.page.htm");
    const std::string original = Fixture("former-locked.txt");
    ASSERT_NE(page.find("<script>var Lock={format:1,"), std::string::npos);
    ASSERT_NE(page.find("d.open();d.write(t);d.close()}var s=null"), std::string::npos);
    EXPECT_EQ(FindPageLayout(page), TPageLayout::Locked);
    TLockKeyring keyring([](bool) { return std::optional<crypto::TSecret>(crypto::TSecret("former page")); });
    TViewSource source(page);
    EXPECT_EQ(RestorePageString(source, "former-locked.page.htm", &keyring), original);
}

} // namespace
} // namespace vantrell
