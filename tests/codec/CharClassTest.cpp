// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <utility>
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

// Each table against the ranges it stands for, over every byte: a slip in building one (a range one short, a bit
// shared by two classes) shows at the byte it hits.
TEST(CharClassTest, TablesHoldTheirRangesAndNothingElse)
{
    const auto in = [](int b, std::string_view set) { return b != 0 && set.find(static_cast<char>(b)) != set.npos; };
    constexpr std::string_view kDigits = "0123456789";
    constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool digit = in(b, kDigits);
        const bool letter = in(b, kUpper) || in(b, kLower);
        EXPECT_EQ(IsDigit(c), digit) << b;
        EXPECT_EQ(IsUpper(c), in(b, kUpper)) << b;
        EXPECT_EQ(IsLower(c), in(b, kLower)) << b;
        EXPECT_EQ(IsLetterOrDigit(c), digit || letter) << b;
        EXPECT_EQ(IsHexDigit(c), in(b, "0123456789abcdefABCDEF")) << b;
        EXPECT_EQ(IsLabelByte(c), digit || letter || in(b, "-_.:")) << b;
        EXPECT_EQ(IsNonAscii(c), b >= 128) << b;
        const auto lower = kLower.find(static_cast<char>(b));
        const auto upper = kUpper.find(static_cast<char>(b));
        EXPECT_EQ(Upper(c), in(b, kLower) ? kUpper[lower] : c) << b;
        EXPECT_EQ(Lower(c), in(b, kUpper) ? kLower[upper] : c) << b;
    }
    const std::pair<char, int> values[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'A', 10}, {'f', 15}, {'F', 15},
                                           {'g', -1}, {'G', -1}, {'/', -1}, {':', -1}, {'@', -1}, {'`', -1},
                                           {'\0', -1}, {'\xC1', -1}};
    for (const auto& [c, value] : values)
        EXPECT_EQ(HexValue(c), value) << static_cast<int>(c);
}

} // namespace
} // namespace vantrell::chars
