// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

} // namespace
} // namespace vantrell
