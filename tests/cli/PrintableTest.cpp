// SPDX-License-Identifier: MIT
// What the companion prints shows control characters escaped, as git shows a file name, and nothing else changed.
#include <string>

#include <gtest/gtest.h>

#include "StandardError.h"

namespace vantrell::cli {
namespace {

TEST(Printable, EscapesControlCharactersOnly)
{
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain name.html", "plain name.html"},
        {"\x1b[31mred", "\\033[31mred"},
        {"a\tb\nc\rd\ae\bf\vg\fh", "a\\tb\\nc\\rd\\ae\\bf\\vg\\fh"},
        {std::string("nul\0byte", 8), "nul\\000byte"},
        {"del\x7F", "del\\177"},
        {"\xC2\x9B" "2J", "\\302\\2332J"},                      // U+009B, a terminal's CSI
        {"\xC2\xA0\xC2\x7F", "\xC2\xA0\xC2\\177"},              // U+00A0 is text; a broken pair keeps its lead
        {"\xE4\xBD\xA0\xE5\xA5\xBD \xC4\xE3 caf\xE9", "\xE4\xBD\xA0\xE5\xA5\xBD \xC4\xE3 caf\xE9"},  // any high bytes
        {"C:\\dir\\a.html", "C:\\dir\\a.html"},                 // backslashes stay, Windows paths read as they are
        {"\xC2", "\xC2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Printable(c.text), c.shown) << testing::PrintToString(c.text);
        EXPECT_EQ(Printable(Printable(c.text)), c.shown) << "twice is once";
    }
    EXPECT_EQ(Prefixed("a\x1b"), "vantrell-cli: a\\033");
}

} // namespace
} // namespace vantrell::cli
