// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "CharClass.h"

namespace vantrell::chars {
namespace {

using namespace std::string_view_literals;

// Case is folded on both sides and only for ASCII letters: a page's bytes above 127 belong to its own set, where
// 0xC1 and 0xE1 are two characters (Latin-1 would call them one letter in two cases).
TEST(CharClassTest, CaseFoldsAsciiLettersAlone)
{
    struct TCase {
        std::string_view text;
        std::string_view prefix;
        bool starts;
    };
    const TCase cases[] = {
        {"<META charset", "<meta", true},
        {"<!doctype html>", "<!DOCTYPE", true},  // a prefix in capitals works as well
        {"<?PhP echo", "<?php", true},
        {"<met", "<meta", false},                // shorter than the prefix
        {"", "", true},
        {"\xC1", "\xE1", false},
        {"[", "{", false},                       // 0x5B and 0x7B differ by the case bit but are no letters
        {"@", "`", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(StartsWithNoCase(c.text, c.prefix), c.starts) << c.text << " / " << c.prefix;

    EXPECT_TRUE(EqualsNoCase(".PHP", ".php"));
    EXPECT_FALSE(EqualsNoCase(".php5", ".php"));
    EXPECT_EQ(ToLower("Content-TYPE \xC1\xDA"), "content-type \xC1\xDA");
}

TEST(CharClassTest, ClassesAreThoseOfThePageRules)
{
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(IsSpace(c), " \t\n\r\f"sv.find(c) != std::string_view::npos) << b;  // no vertical tab
        EXPECT_EQ(IsLineEnd(c), LineEndChars.find(c) != std::string_view::npos) << b;
        EXPECT_EQ(IsHigh(c), b >= 127) << b;  // DEL stays raw with the high bytes
    }
}

} // namespace
} // namespace vantrell::chars
