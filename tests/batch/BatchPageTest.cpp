// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "BatchRun.h"
#include "PageFile.h"
#include "PageText.h"
#include "ScriptPage.h"
#include "ScriptedHost.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using ::testing::ElementsAre;
using namespace test;

struct MisuseCase {
    std::string what;
    TBatchDirection direction;
    std::string bytes;
    std::string message;  // with %s for the input's path
};

// Files a page operation must refuse: the run stops at that file with its message, and nothing is written for
// it, even in place of the input itself.
TEST(BatchPages, MisusedFilesStopTheRunAndAreLeftByteForByte)
{
    const std::string page = ClassicPage("x%0D%0A");
    const std::string notPage = "File %s is not a script page.";
    const std::vector<MisuseCase> cases = {
        {"plain page", TBatchDirection::Decrypt, "<p>hello world</p>\r\n", notPage},
        {"decrypted page", TBatchDirection::Decrypt, "x\r\n", notPage},
        {"page with a mark", TBatchDirection::Decrypt, "\xEF\xBB\xBF" + page, notPage},
        {"page with a blank line", TBatchDirection::Decrypt, page + "\r\n", notPage},
        {"binary", TBatchDirection::Encrypt, std::string("\x7F" "ELF\0\0\1\0code", 12),
         "File %s is not text: it holds NUL bytes, and the classic layout would lose everything after the first one"},
        {"UTF-16", TBatchDirection::Encrypt, std::string("\xFF\xFE<\0p\0>\0", 8),
         "File %s is UTF-16 text: the classic layout would lose everything after its first NUL byte"},
        // Refused only once megabytes of its page have been written.
        {"text after a NUL far in", TBatchDirection::Encrypt, std::string(3 << 20, 'a') + std::string("\0x", 2),
         "File %s is not text: it holds NUL bytes, and the classic layout would lose everything after the first one"},
        {"a second line far in", TBatchDirection::Decrypt, ClassicPage(std::string(3 << 20, 'a')) + "x", notPage},
    };
    for (const MisuseCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool inPlace : {false, true}) {
            TTempDir temp;
            const std::string out = temp / "out";
            ASSERT_TRUE(std::filesystem::create_directory(out));
            TScriptedHost host;
            host.outputDir = inPlace ? temp.Path() : out;
            host.answers = {true};  // Yes, should the question come
            const std::string good = temp / "good.html";
            WriteBytes(good, c.direction == TBatchDirection::Decrypt ? page : "x");
            const std::string bad = temp / "bad.html";
            WriteBytes(bad, c.bytes);
            host.inputs = {good, bad};

            const TBatchOutcome outcome = RunBatch(c.direction, host, {.rules = TPathRules::Posix});
            std::string expected = c.message;
            expected.replace(expected.find("%s"), 2, bad);
            EXPECT_EQ(outcome.end, TBatchEnd::Failed);
            ASSERT_EQ(outcome.failures.size(), 1u);
            EXPECT_EQ(outcome.failures[0].index, 1);
            EXPECT_EQ(outcome.failures[0].message, expected);
            EXPECT_EQ(ReadBytes(bad), c.bytes) << "the input changed";
            if (!inPlace) {
                EXPECT_FALSE(std::filesystem::exists(out + "/bad.html")) << "an output was written";
                EXPECT_THAT(host.outputList, ElementsAre(out + "/good.html"));
            }
            for (const auto& entry : std::filesystem::directory_iterator(host.outputDir))
                EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "left behind: " << entry.path();
        }
    }
}

} // namespace
} // namespace vantrell

namespace vantrell {
namespace {

// The run carries the chosen layout to Encrypt; Decrypt tells it by the page and gives back every byte.
TEST(BatchPages, ModernLayoutRoundTripsEveryByteThroughARun)
{
    test::TTempDir temp;
    const std::string file = std::string("\xEF\xBB\xBF<!DOCTYPE html>\n<p>a\0b\rc</p>", 30);
    const std::string input = temp / "page.html";
    test::WriteBytes(input, file);
    for (const std::string folder : {"enc", "dec"})
        ASSERT_TRUE(std::filesystem::create_directory(temp / folder));

    test::TScriptedHost encrypt;
    encrypt.inputs = {input};
    encrypt.outputDir = temp / "enc";
    ASSERT_EQ(RunBatch(TBatchDirection::Encrypt, encrypt, {.rules = TPathRules::Posix, .layout = TPageLayout::Modern})
                  .end,
              TBatchEnd::Done);
    EXPECT_EQ(FindPageLayout(test::ReadBytes(temp / "enc/page.html")), TPageLayout::Modern);

    test::TScriptedHost decrypt;
    decrypt.inputs = {temp / "enc/page.html"};
    decrypt.outputDir = temp / "dec";
    ASSERT_EQ(RunBatch(TBatchDirection::Decrypt, decrypt, {.rules = TPathRules::Posix}).end, TBatchEnd::Done);
    EXPECT_EQ(test::ReadBytes(temp / "dec/page.html"), file);
}

// A page that declares no set and is not UTF-8 is read as the run's chosen set, on both of Encrypt's paths (with
// and without the server-code check): "\xA4@" is one character in GBK, a katakana and a sign in Shift_JIS.
TEST(BatchPages, RunCarriesTheChosenSetForUndeclaredPages)
{
    struct Case {
        TDoubleByteSet fallback;
        bool refuseServerCode;
        std::string body;
    };
    const std::vector<Case> cases = {
        {TDoubleByteSet::Gbk, false, "\xA4@%0D%0A"},
        {TDoubleByteSet::Gbk, true, "\xA4@%0D%0A"},
        {TDoubleByteSet::ShiftJis, false, "\xA4%40%0D%0A"},
        {TDoubleByteSet::None, true, "\xA4%40%0D%0A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.body) + (c.refuseServerCode ? " checked" : ""));
        test::TTempDir temp;
        const std::string input = temp / "page.html";
        test::WriteBytes(input, "\xA4@");
        ASSERT_TRUE(std::filesystem::create_directory(temp / "enc"));
        test::TScriptedHost host;
        host.inputs = {input};
        host.outputDir = temp / "enc";
        const TBatchOptions options{.rules = TPathRules::Posix,
                                    .fallbackCharset = c.fallback,
                                    .refuseServerCode = c.refuseServerCode};
        ASSERT_EQ(RunBatch(TBatchDirection::Encrypt, host, options).end, TBatchEnd::Done);
        EXPECT_EQ(test::ReadBytes(temp / "enc/page.html"), ClassicPage(c.body));
    }
}

} // namespace
} // namespace vantrell
