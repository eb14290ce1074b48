// SPDX-License-Identifier: MIT
// The protocol reader: every reply and every page's text passes through it, so a wrong escape would show as a
// difference between two pages that look the same, or hide one that is there.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Json.h"

namespace vantrell {
namespace {

using json::TValue;

TEST(Json, ReadsStringEscapesIntoUtf8)
{
    const struct {
        const char* json;
        std::string text;
    } cases[] = {
        {R"("plain")", "plain"},
        {R"("quote \" slash \/ back \\")", "quote \" slash / back \\"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\u0041\u00e9\u4e2d")", "A\xC3\xA9\xE4\xB8\xAD"},
        {"\"\xE4\xB8\xAD\xE6\x96\x87 as sent\"", "\xE4\xB8\xAD\xE6\x96\x87 as sent"},
        // U+20000 as a surrogate pair: four UTF-8 bytes, not two three-byte halves.
        {R"("\ud840\udc00")", "\xF0\xA0\x80\x80"},
        // A lone half, as a JavaScript string can hold: the replacement character, and the text goes on.
        {R"("a\ud840b")", "a\xEF\xBF\xBD" "b"},
        {R"("\udc00")", "\xEF\xBF\xBD"},
        {R"("\ud840\u0041")", "\xEF\xBF\xBD" "A"},
        {R"("\u0000x")", std::string("\0x", 2)},
    };
    for (const auto& c : cases) {
        const TValue value = json::Parse(c.json);
        EXPECT_EQ(value.kind, TValue::TKind::String) << c.json;
        EXPECT_EQ(value.String(), c.text) << c.json;
    }
}

TEST(Json, ReadsARepliesShape)
{
    const TValue reply = json::Parse(
        R"( {"id": 12, "result": {"result": {"type": "string", "value": "complete"}},
            "list": [1, -2.5e1, true, false, null, [], {}], "sessionId": "AB"} )");
    EXPECT_EQ(reply["id"].number, 12);
    EXPECT_EQ(reply["result"]["result"]["value"].String(), "complete");
    ASSERT_EQ(reply["list"].items.size(), 7u);
    EXPECT_EQ(reply["list"].items[1].number, -25);
    EXPECT_TRUE(reply["list"].items[2].boolean);
    EXPECT_EQ(reply["list"].items[4].kind, TValue::TKind::Null);
    EXPECT_EQ(reply["list"].items[6].kind, TValue::TKind::Object);
    // What is not there reads as null, at any depth, instead of failing.
    EXPECT_EQ(reply["error"]["message"].kind, TValue::TKind::Null);
    EXPECT_EQ(reply["id"].String(), "");
}

TEST(Json, RefusesWhatIsNotOneValue)
{
    const std::vector<std::string> bads = {"", "{", R"({"a" 1})", R"({"a":1,})", "[1 2]", R"("open)", R"("\x")",
                                  R"("\u12")", R"("\u12G4")", "tru", "1 2", "{} x", "-", "[1,]",
                                  std::string(200, '[') + std::string(200, ']')};
    for (const std::string& bad : bads)
        EXPECT_THROW(json::Parse(bad), std::runtime_error) << bad;
}

TEST(Json, QuotedTextReadsBackAsItWas)
{
    for (const std::string& text : {std::string(), std::string("a\"b\\c/d"), std::string("\x01\x1F\n\t\r", 5),
                                   std::string("nul\0inside", 10), std::string("\xE4\xB8\xAD\xF0\xA0\x80\x80")}) {
        const std::string quoted = json::Quote(text);
        EXPECT_EQ(json::Parse(quoted).String(), text) << quoted;
        // A control byte raw inside a string is refused by the browser's reader.
        for (const char c : quoted)
            EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << quoted;
    }
}

} // namespace
} // namespace vantrell
