// SPDX-License-Identifier: MIT
// A password as a person typed it: what is dropped from what an editor or a terminal gives, and what is refused.
#include <string>

#include <gtest/gtest.h>

#include "TypedPassword.h"

namespace vantrell::crypto {
namespace {

TEST(TypedPassword, DropsAByteOrderMarkAndEverythingFromTheFirstLineEnd)
{
    const struct {
        std::string text;
        std::string typed;
    } cases[] = {
        {"pass word", "pass word"},
        {"\xEF\xBB\xBFpass", "pass"},
        {"pass\n", "pass"},
        {"pass\r\nsecond line\n", "pass"},
        {"pass\rold Mac line end", "pass"},
        {"\xEF\xBB\xBF\xEF\xBB\xBFpass", "\xEF\xBB\xBFpass"},  // one mark only: a second is typed text
        {"pass\xEF\xBB\xBF", "pass\xEF\xBB\xBF"},              // a mark inside is kept
        {" pass ", " pass "},                                  // blanks are typed too
        {"\xEF\xBB", "\xEF\xBB"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedPassword(c.text).View(), c.typed) << c.text;
}

TEST(TypedPassword, RefusesTheEmptyAndWhatIsNotUtf8)
{
    const struct {
        std::string password;
        TPasswordFault fault;
    } cases[] = {
        {"", TPasswordFault::Empty},
        {"a", TPasswordFault::None},
        {"\xE5\xAF\x86\xE7\xA0\x81", TPasswordFault::None},  // 密码
        {"\xC3\xDC\xC2\xEB", TPasswordFault::NotUtf8},       // 密码 in GBK
        {"\xC2\xA9 \xF0\x9F\x94\x91", TPasswordFault::None},  // two and four bytes
        {"\xF4\x8F\xBF\xBF", TPasswordFault::None},          // U+10FFFF
        {"\xF4\x90\x80\x80", TPasswordFault::NotUtf8},       // past U+10FFFF
        {"\xC0\xAF", TPasswordFault::NotUtf8},               // overlong
        {"\xE0\x80\xAF", TPasswordFault::NotUtf8},           // overlong
        {"\xF0\x80\x80\xAF", TPasswordFault::NotUtf8},       // overlong
        {"\xED\xA0\x80", TPasswordFault::NotUtf8},           // a surrogate
        {"\xED\x9F\xBF", TPasswordFault::None},              // U+D7FF, just below
        {"ab\x80", TPasswordFault::NotUtf8},                 // a lone continuation
        {"ab\xE5\xAF", TPasswordFault::NotUtf8},             // cut short at the end
        {"\xE5" "a\x86", TPasswordFault::NotUtf8},           // cut short inside
        {"\xFF", TPasswordFault::NotUtf8},
        {std::string("a\0b", 3), TPasswordFault::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordFault(c.password), c.fault) << testing::PrintToString(c.password);
}

} // namespace
} // namespace vantrell::crypto
