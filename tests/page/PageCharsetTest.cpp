// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PageCharset.h"

namespace vantrell {
namespace {

using namespace std::literals;

// An input and the three answers expected for it: the label, where it was found, and the
// double-byte set it stands for. Several labels can share one set, as gbk and gb2312 do, and a
// label such as euc-kr has the set None.
struct CharsetCase {
    std::string file;
    std::string label;
    TCharsetSource source;
    TDoubleByteSet set;
};

TEST(PageCharset, ByteOrderMarkThenDeclarationThenGuess)
{
    // 1100 spaces push a declaration past the first 1024 bytes, the stretch in which HTML readers
    // look for one, so it must not count.
    const std::string padding(1100, ' ');
    // Labels are expected in small letters however the file writes them. The UTF-16 case needs the
    // s suffix, or the string would end at its first NUL. A guess is utf-8 when the bytes are
    // valid UTF-8, which plain ASCII and an empty file are too; a single cut or overlong sequence
    // makes it the fallback instead.
    const std::vector<CharsetCase> cases = {
        {"\xEF\xBB\xBF<meta charset=gbk>", "utf-8", TCharsetSource::ByteOrderMark, TDoubleByteSet::None},
        {"\xFF\xFE<\0h\0"s, "utf-16le", TCharsetSource::ByteOrderMark, TDoubleByteSet::None},
        {"<html><head><meta charset=\"GBK\">", "gbk", TCharsetSource::Declaration, TDoubleByteSet::Gbk},
        {"<META CHARSET='gb2312'/>", "gb2312", TCharsetSource::Declaration, TDoubleByteSet::Gbk},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">", "big5",
         TCharsetSource::Declaration, TDoubleByteSet::Big5},
        {"<meta content='text/html;charset=Shift_JIS' http-equiv=content-type>", "shift_jis",
         TCharsetSource::Declaration, TDoubleByteSet::ShiftJis},
        {"<meta charset=euc-kr>\xC7\xD1", "euc-kr", TCharsetSource::Declaration, TDoubleByteSet::None},
        {"<meta charset=utf-8>", "utf-8", TCharsetSource::Declaration, TDoubleByteSet::None},
        // Not declarations: a comment, a content without http-equiv, an attribute of another tag, too late.
        {"<!-- <meta charset=big5> --><p>\xC4\xE3", "gbk", TCharsetSource::Guess, TDoubleByteSet::Gbk},
        {"<meta content='text/html; charset=big5'>ok", "utf-8", TCharsetSource::Guess, TDoubleByteSet::None},
        {"<p title='<meta charset=big5>'>", "utf-8", TCharsetSource::Guess, TDoubleByteSet::None},
        {padding + "<meta charset=big5>", "utf-8", TCharsetSource::Guess, TDoubleByteSet::None},
        {"", "utf-8", TCharsetSource::Guess, TDoubleByteSet::None},
        {"caf\xC3\xA9 \xE4\xBD\xA0\xF0\x9F\x98\x80", "utf-8", TCharsetSource::Guess, TDoubleByteSet::None},
        {"\xC4\xE3\xBA\xC3", "gbk", TCharsetSource::Guess, TDoubleByteSet::Gbk},
        {"caf\xC3", "gbk", TCharsetSource::Guess, TDoubleByteSet::Gbk},             // cut short
        {"\xED\xA0\x80", "gbk", TCharsetSource::Guess, TDoubleByteSet::Gbk},        // a surrogate
        {"\xC0\xAF", "gbk", TCharsetSource::Guess, TDoubleByteSet::Gbk},            // overlong
    };
    for (const CharsetCase& c : cases) {
        // PrintToString writes bytes that cannot be printed as escapes, so a failing case can be
        // recognised in the log.
        SCOPED_TRACE(::testing::PrintToString(c.file));
        const TPageCharset found = FindPageCharset(c.file);
        EXPECT_EQ(found.label, c.label);
        EXPECT_EQ(found.source, c.source);
        EXPECT_EQ(found.set, c.set);
    }
    // The same bytes gave gbk above, where no fallback was passed. Naming another set changes the
    // guess, which shows that it comes from the argument and not from the bytes.
    EXPECT_EQ(FindPageCharset("\xC4\xE3", TDoubleByteSet::Big5).set, TDoubleByteSet::Big5);
}

// The user's choice for undeclared pages: a double-byte set's labels, or "none"; a typo is not a silent "none".
TEST(PageCharset, FallbackSetIsNamedByLabelOrNone)
{
    // The optional keeps two answers apart: "none" is a valid choice and gives a value,
    // TDoubleByteSet::None, while an unknown name gives no value. A real charset that is not
    // double-byte, such as windows-1252, counts as unknown, and so does an empty name.
    const std::vector<std::pair<std::string, std::optional<TDoubleByteSet>>> cases = {
        {"gbk", TDoubleByteSet::Gbk},           {"GB2312", TDoubleByteSet::Gbk},
        {"gb18030", TDoubleByteSet::Gbk},       {"big5", TDoubleByteSet::Big5},
        {"Shift_JIS", TDoubleByteSet::ShiftJis}, {"sjis", TDoubleByteSet::ShiftJis},
        {"none", TDoubleByteSet::None},         {"NONE", TDoubleByteSet::None},
        {"windows-1252", std::nullopt},         {"gbkk", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, set] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FallbackSetNamed(name), set);
    }
    // Keeps the list of offered names in step with the function that reads them: a name added to
    // one but not to the other fails here.
    for (const char* offered : FallbackSetNames)
        EXPECT_TRUE(FallbackSetNamed(offered).has_value()) << offered;
}

// pos is the index in text of the byte being asked about, and second tells whether it is the
// latter half of a two-byte character there.
struct SecondByteCase {
    std::string text;
    std::size_t pos;
    TDoubleByteSet set;
    bool second;
};

// The characters are counted from the last byte below 0x80, so a long run of first bytes is read in pairs.
TEST(PageCharset, SecondBytesAreFoundByCountingCharactersFromTheLastLowByte)
{
    // Worked through for GBK: in 81 81 40 the first two bytes pair up and 40 stands alone, so the
    // answer is false; with one more 81 in front, the third 81 is left over and takes 40 as its
    // second byte. In Shift_JIS, B1 is a whole character by itself, so in B1 83 5C the pair is 83
    // 5C.
    const std::vector<SecondByteCase> cases = {
        {"\x82\x7D", 1, TDoubleByteSet::Gbk, true},            // 倉
        {"a\x83\x5E", 2, TDoubleByteSet::Gbk, true},           // 僞
        {"\x81\x81\x40", 2, TDoubleByteSet::Gbk, false},       // one character, then "@"
        {"\x81\x81\x81\x40", 3, TDoubleByteSet::Gbk, true},
        {"\x82\x7D\x82\x7D", 3, TDoubleByteSet::Gbk, true},    // counted afresh after the first "}"
        {"\x82\x7D", 1, TDoubleByteSet::None, false},
        {"a@", 1, TDoubleByteSet::Gbk, false},
        {"\x82\x3E", 1, TDoubleByteSet::Gbk, false},           // ">" is no second byte
        {"\xB3\x5C", 1, TDoubleByteSet::Big5, true},           // 許
        {"\x83\x5C", 1, TDoubleByteSet::ShiftJis, true},       // ソ
        {"\xB1\x5C", 1, TDoubleByteSet::ShiftJis, false},      // half-width katakana, then a backslash
        {"\xB1\x83\x5C", 2, TDoubleByteSet::ShiftJis, true},
        {"\x7F\x40", 1, TDoubleByteSet::Gbk, false},           // DEL is a byte of its own
    };
    for (const SecondByteCase& c : cases)
        EXPECT_EQ(IsSecondByteAt(c.text, c.pos, c.set), c.second) << ::testing::PrintToString(c.text);
}

} // namespace
} // namespace vantrell
