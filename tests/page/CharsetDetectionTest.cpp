// SPDX-License-Identifier: MIT
// The set of a page that declares none and is not UTF-8: the system's detector's where it is sure, among the sets
// the program declares, else the default; and whether the program had to guess it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CharsetDetector.h"
#include "PageCharset.h"
#include "PageStream.h"

namespace vantrell {
namespace {

// One sentence each, as iconv writes it from UTF-8, in a <p>: about as little as the detectors are sure of.
const std::string kBig5 = "<p>\xB3o\xACO\xA4@\xAD\xD3\xA8S\xA6\xB3\xAB\xC5\xA7i\xA6r\xA4\xB8\xB6\xB0\xAA\xBA\xBA\xF4"
                          "\xAD\xB6\xA1""A\xA5\xCE\xA8\xD3\xB4\xFA\xB8\xD5\xB0\xBB\xB4\xFA\xBE\xB9\xA1""C</p>";
const std::string kGbk = "<p>\xD5\xE2\xCA\xC7\xD2\xBB\xB8\xF6\xC3\xBB\xD3\xD0\xC9\xF9\xC3\xF7\xD7\xD6\xB7\xFB\xBC\xAF"
                         "\xB5\xC4\xCD\xF8\xD2\xB3\xA3\xAC\xD3\xC3\xC0\xB4\xB2\xE2\xCA\xD4\xBC\xEC\xB2\xE2\xC6\xF7"
                         "\xA1\xA3</p>";
// The same with a euro sign and a four-byte character, which GBK lacks.
const std::string kGb18030 = "<p>\xD5\xE2\xCA\xC7\xD2\xBB\xB8\xF6\xC3\xBB\xD3\xD0\xC9\xF9\xC3\xF7\xD7\xD6\xB7\xFB"
                             "\xBC\xAF\xB5\xC4\xCD\xF8\xD2\xB3\xA3\xAC\xD3\xC3\xC0\xB4\xB2\xE2\xCA\xD4\xBC\xEC\xB2"
                             "\xE2\xC6\xF7\xA1\xA3\xA2\xE3\x95""2\x82""6</p>";
const std::string kShiftJis =
    "<p>\x82\xB1\x82\xEA\x82\xCD\x95\xB6\x8E\x9A\x83R\x81[\x83h\x82\xF0\x90\xE9\x8C\xBE\x82\xB5\x82\xC4\x82\xA2\x82"
    "\xC8\x82\xA2\x83y\x81[\x83W\x82\xC5\x81""A\x8C\x9F\x8Fo\x8A\xED\x82\xF0\x8E\x8E\x82\xB7\x82\xBD\x82\xDF\x82\xCC"
    "\x82\xE0\x82\xCC\x82\xC5\x82\xB7\x81""B</p>";
const std::string kEucJp =
    "<p>\xA4\xB3\xA4\xEC\xA4\xCF\xCA\xB8\xBB\xFA\xA5\xB3\xA1\xBC\xA5\xC9\xA4\xF2\xC0\xEB\xB8\xC0\xA4\xB7\xA4\xC6\xA4"
    "\xA4\xA4\xCA\xA4\xA4\xA5\xDA\xA1\xBC\xA5\xB8\xA4\xC7\xA1\xA2\xB8\xA1\xBD\xD0\xB4\xEF\xA4\xF2\xBB\xEE\xA4\xB9\xA4"
    "\xBF\xA4\xE1\xA4\xCE\xA4\xE2\xA4\xCE\xA4\xC7\xA4\xB9\xA1\xA3</p>";
const std::string kEucKr =
    "<p>\xC0\xCC\xB0\xCD\xC0\xBA \xB9\xAE\xC0\xDA \xC1\xFD\xC7\xD5\xC0\xBB \xBC\xB1\xBE\xF0\xC7\xCF\xC1\xF6 \xBE\xCA"
    "\xC0\xBA \xC6\xE4\xC0\xCC\xC1\xF6\xC0\xCC\xB8\xE7 \xB0\xCB\xC3\xE2\xB1\xE2\xB8\xA6 \xBD\xC3\xC7\xE8\xC7\xCF\xB1"
    "\xE2 \xC0\xA7\xC7\xD1 \xB0\xCD\xC0\xD4\xB4\xCF\xB4\xD9.</p>";
const std::string kWindows1252 = "<p>Voil\xE0 une page fran\xE7""aise o\xF9 l\x92on \xE9""crit \xAB""d\xE9j\xE0\xBB"
                                 " et \xABth\xE9\xE2tre\xBB sans d\xE9""clarer son jeu de caract\xE8res.</p>";

// Linux links its detector, which must answer; Windows loads ICU's where the system has it (Wine has none), and
// without it every page is taken for the default set.
bool SystemDetects()
{
    return VANTRELL_DETECTOR_LINKED != 0 || DetectCharset(kBig5).has_value();
}

struct TDetectionCase {
    const char* what;
    std::string bytes;
    std::optional<std::string> label; // the set taken, where the detector is sure
    TDoubleByteSet set;
};

TEST(CharsetDetection, TakesOnlyTheSetsTheProgramDeclaresAndOnlyWhenSure)
{
    const std::vector<TDetectionCase> cases = {
        {"Big5", kBig5, "big5", TDoubleByteSet::Big5},
        {"GBK", kGbk, "gbk", TDoubleByteSet::Gbk},
        {"GB18030, read as gbk by browsers", kGb18030, "gbk", TDoubleByteSet::Gbk},
        {"Shift_JIS", kShiftJis, "shift_jis", TDoubleByteSet::ShiftJis},
        {"EUC-JP", kEucJp, "euc-jp", TDoubleByteSet::None},
        {"EUC-KR", kEucKr, "euc-kr", TDoubleByteSet::None},
        {"windows-1252", kWindows1252, "windows-1252", TDoubleByteSet::None},
        // Too few bytes beyond ASCII: GBK's 国, which the detector takes for windows-1252.
        {"one GBK character", "<p>\xB9\xFA</p>", std::nullopt, TDoubleByteSet::None},
        {"six Big5 characters", "<p>\xC1\x63\xC5\xE9\xA4\xA4\xA4\xE5\xB4\xFA\xB8\xD5</p>", std::nullopt,
         TDoubleByteSet::None},
        // A set the program does not declare (café, which the detector takes for ISO-8859-2).
        {"a Central European guess", "<p>caf\xE9 caf\xE9 caf\xE9 caf\xE9 caf\xE9 caf\xE9 caf\xE9 caf\xE9</p>",
         std::nullopt, TDoubleByteSet::None},
        {"all ASCII", "<p>plain</p>", std::nullopt, TDoubleByteSet::None},
    };
    const bool detects = SystemDetects();
    for (const TDetectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<TPageCharset> found = DetectedCharset(c.bytes);
        if (!detects || !c.label) {
            EXPECT_FALSE(found.has_value()) << found->label;
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->label, *c.label);
        EXPECT_EQ(found->set, c.set);
        EXPECT_EQ(found->source, TCharsetSource::Guess);
        EXPECT_EQ(found->guess, TSetGuess::Detected);
    }
}

struct TPageCase {
    const char* what;
    std::string bytes;
    bool detect;
    TDoubleByteSet fallback;
    std::string label;      // the set the page was taken for
    TSetGuess guess;        // and how, where it was guessed
    std::string declares;   // what the modern page declares, empty for nothing
};

std::string ModernPageOf(const TPageCase& c, TMadePage& made)
{
    TViewSource source(c.bytes);
    std::string page;
    TStringSink sink(page);
    made = MakePageStream(source, sink, "p",
                          {.layout = TPageLayout::Modern,
                           .fallback = c.fallback,
                           .detectCharset = c.detect,
                           .blockSize = DefaultStreamBlock,
                           .charset = std::nullopt,
                           .watch = {}});
    return page;
}

// The set a page was taken for, whether the program had to guess it, and what its modern page declares, so that a
// browser reads it in that set whatever its own guess.
TEST(CharsetDetection, AnUndeclaredPageIsDeclaredInTheSetItWasTakenFor)
{
    const bool detects = SystemDetects();
    const auto detected = [detects](const char* label) { return std::string(detects ? label : "gbk"); };
    const TSetGuess how = detects ? TSetGuess::Detected : TSetGuess::Default;
    const std::vector<TPageCase> cases = {
        {"Big5", kBig5, true, TDoubleByteSet::Gbk, detected("big5"), how, detected("big5")},
        {"Shift_JIS", kShiftJis, true, TDoubleByteSet::Gbk, detected("shift_jis"), how, detected("shift_jis")},
        {"EUC-KR, no double-byte set but declared", kEucKr, true, TDoubleByteSet::Gbk, detected("euc-kr"), how,
         detected("euc-kr")},
        {"windows-1252", kWindows1252, true, TDoubleByteSet::Gbk, detected("windows-1252"), how,
         detected("windows-1252")},
        {"too short to tell: the default", "<p>\xB9\xFA</p>", true, TDoubleByteSet::Gbk, "gbk", TSetGuess::Default,
         "gbk"},
        {"too short, the default none", "<p>\xB9\xFA</p>", true, TDoubleByteSet::None, "windows-1252",
         TSetGuess::Default, ""},
        {"the user's set decides", kBig5, false, TDoubleByteSet::ShiftJis, "shift_jis", TSetGuess::Named,
         "shift_jis"},
        {"UTF-8 is no guess", "<p>\xE8\xBF\x99\xE6\x98\xAF\xE4\xB8\x80\xE4\xB8\xAA\xE7\xBD\x91\xE9\xA1\xB5</p>", true,
         TDoubleByteSet::Gbk, "utf-8", TSetGuess::None, ""},
        {"declared", "<meta charset=big5>" + kGbk, true, TDoubleByteSet::Gbk, "big5", TSetGuess::None, "big5"},
        // Taken for what the detector says, but declared, and so not guessed, as the XML declaration says.
        {"named by an XML declaration alone", "<?xml version=\"1.0\" encoding=\"big5\"?>" + kBig5, true,
         TDoubleByteSet::Gbk, detected("big5"), TSetGuess::None, "big5"},
    };
    for (const TPageCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMadePage made;
        const std::string page = ModernPageOf(c, made);
        EXPECT_EQ(made.charset.label, c.label);
        EXPECT_EQ(made.charset.guess, c.guess);
        EXPECT_EQ(HadToGuess(made.charset), c.guess == TSetGuess::Detected || c.guess == TSetGuess::Default);
        // A page that looks like XHTML declares it in its wrapper's lower case.
        std::size_t meta = page.find("<META charset=\"");
        if (meta == std::string::npos)
            meta = page.find("<meta charset=\"");
        EXPECT_EQ(meta == std::string::npos ? "" : page.substr(meta + 15, page.find('"', meta + 15) - meta - 15),
                  c.declares);
    }
}

} // namespace
} // namespace vantrell
