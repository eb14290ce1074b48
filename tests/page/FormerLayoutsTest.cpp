// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "LockedOptions.h"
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

// A modern page of the version whose script left the icon links it wrote as they were, made by this program then:
// still told, read back, and not made a page again.
TEST(FormerModernLayout, ThePagesOfTheVersionBeforeTheIconLinksAreReadBack)
{
    const std::string page = Fixture("modern-2.page.htm");
    const std::string original = Fixture("modern-2.txt");
    ASSERT_TRUE(page.ends_with(std::string(IconlessModernSuffix) + "\r\n"));
    EXPECT_EQ(FindPageLayout(page), TPageLayout::Modern);
    EXPECT_EQ(RestoreModernPage(page), original);
    for (const std::size_t block : {std::size_t{7}, std::size_t{64}}) {
        TViewSource sized(page);
        TSizelessSource sizeless(page);
        EXPECT_TRUE(IsScriptPage(sized, block));
        EXPECT_TRUE(IsScriptPage(sizeless, block));
    }
    // The page this version writes differs only in its script's end.
    std::string now = MakeModernPage(original, FindPageCharset(original));
    ASSERT_TRUE(now.ends_with(std::string(ModernSuffix) + "\r\n"));
    now.replace(now.rfind(ModernSuffix), ModernSuffix.size(), IconlessModernSuffix);
    EXPECT_EQ(now, page);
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

// A locked page of the version whose words stood in its form and its script (Chinese alone), made by this program
// then: still told and read back. Its words are the Chinese set's, spelled as the form spells them now.
TEST(FormerLockedLayout, ThePagesOfTheVersionBeforeAreReadBackAndTheirWordsAreTheChineseSets)
{
    const std::string page = Fixture("locked-2.page.htm");
    const std::string original = Fixture("locked-2.txt");
    ASSERT_NE(page.find("say(\"\\u5BC6\\u7801\\u9519\\u8BEF"), std::string::npos);
    EXPECT_EQ(FindPageLayout(page), TPageLayout::Locked);
    TLockKeyring keyring([](bool) { return std::optional<crypto::TSecret>(crypto::TSecret("former page")); });
    TViewSource source(page);
    EXPECT_EQ(RestorePageString(source, "locked-2.page.htm", &keyring), original);
    // Its script as it was later, putting the original's icon links back in place.
    const std::string before = "d.close();var a=d.querySelector(";
    std::string withIcons = page;
    ASSERT_NE(withIcons.find(before), std::string::npos);
    withIcons.replace(withIcons.find(before), before.size(),
                      "d.close();for(var j=0,g=d.querySelectorAll(\"link[rel~=icon]\");j<g.length;j++)"
                      "g[j].replaceWith(g[j]);var a=d.querySelector(");
    TViewSource iconSource(withIcons);
    EXPECT_EQ(RestorePageString(iconSource, "locked-2.page.htm", &keyring), original);

    TViewSource file(original);
    const std::string now = MakePageString(file, "locked-2.txt", test::LockedOptions(keyring));
    // Each text as it stands between the same two pieces of either form.
    const auto between = [](const std::string& text, const std::string& open, const std::string& close) {
        const std::size_t from = text.find(open);
        if (from == std::string::npos)
            return std::string("(no " + open + ")");
        const std::size_t to = text.find(close, from + open.size());
        return text.substr(from + open.size(), to - from - open.size());
    };
    const std::pair<const char*, const char*> texts[] = {
        {"<title>", "</title>"},
        {"<label for=\"vl-password\">", "</label>"},
        {"id=\"vl-remember\"> ", "</label>"},
        {"<button id=\"vl-open\">", "</button>"},
    };
    for (const auto& [open, close] : texts)
        EXPECT_EQ(between(now, open, close), between(page, open, close)) << open;
    // The script's messages, which its script spelled in \u escapes.
    const auto escaped = [](const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size();) {
            const auto lead = static_cast<unsigned char>(text[i]);
            if (lead < 0x80) {
                out += text[i++];
                continue;
            }
            const std::size_t more = lead >= 0xE0 ? 2 : 1;
            unsigned c = lead & (0x3F >> more);
            for (std::size_t k = 1; k <= more; ++k)
                c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            char unit[8];
            std::snprintf(unit, sizeof unit, "\\u%04X", c);
            out += unit;
            i += more + 1;
        }
        return out;
    };
    const TLockedTexts& chinese = BuiltInLockedTexts(TFormLanguage::Chinese);
    for (const std::string* message : {&chinese.wrong, &chinese.empty, &chinese.busy, &chinese.noCrypto})
        EXPECT_NE(page.find("say(\"" + escaped(*message) + "\")"), std::string::npos) << *message;
}

} // namespace
} // namespace vantrell
