// SPDX-License-Identifier: MIT
// The streamed page operations against the whole-buffer ones they replace, with blocks small enough that runs,
// line ends, NULs, escapes and double-byte characters fall across block edges at every offset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Exception.h"
#include "ModernPage.h"
#include "PageFile.h"
#include "PageStream.h"
#include "RandomBytes.h"
#include "ScriptPage.h"
#include "SizelessSource.h"
#include "WholePageReference.h"

namespace vantrell {
namespace {

using namespace std::literals;

constexpr std::size_t kBlockSizes[] = {1, 2, 3, 4, 5, 7, 8, 13, 16, 31, 64, 1000};

// The bytes made, or the refusal's message: both must be the same.
std::string Outcome(const std::function<std::string()>& make)
{
    try {
        return "bytes:" + make();
    } catch (const Exception& failure) {
        return "refused:" + failure.Message();
    }
}

std::string StreamMake(const std::string& file, TPageLayout layout, TDoubleByteSet fallback, std::size_t block)
{
    TViewSource source(file);
    std::string page;
    TStringSink sink(page);
    MakePageStream(source, sink, "f", {.layout = layout, .fallback = fallback, .blockSize = block, .watch = {}});
    return page;
}

// The decrypt of a source that tells its size; the same bytes or refusal come from one that cannot.
std::string StreamRestore(const std::string& page, std::size_t block)
{
    const auto restore = [&](TByteSource& source) {
        return Outcome([&] {
            std::string file;
            TStringSink sink(file);
            RestorePageStream(source, sink, "f", block);
            return file;
        });
    };
    TViewSource sized(page);
    TSizelessSource sizeless(page);
    const std::string outcome = restore(sized);
    EXPECT_EQ(restore(sizeless), outcome) << "without the size, block " << block;
    if (!outcome.starts_with("bytes:"))
        throw Exception(outcome.substr(outcome.find(':') + 1));
    return outcome.substr(6);
}

// Every layout and fallback set, encrypt, then decrypt of what was made and of the input taken as a page.
void ExpectSameAsWhole(const std::string& file)
{
    SCOPED_TRACE(::testing::PrintToString(file));
    for (const TPageLayout layout : {TPageLayout::Classic, TPageLayout::Modern}) {
        for (const TDoubleByteSet fallback : {TDoubleByteSet::Gbk, TDoubleByteSet::ShiftJis, TDoubleByteSet::None}) {
            const std::string whole =
                Outcome([&] { return reference::MakePageBytes(file, layout, "f", fallback); });
            for (const std::size_t block : kBlockSizes)
                ASSERT_EQ(Outcome([&] { return StreamMake(file, layout, fallback, block); }), whole)
                    << "encrypt, block " << block << (layout == TPageLayout::Modern ? ", modern" : ", classic");
            if (whole.starts_with("bytes:")) {
                const std::string page = whole.substr(6);
                const std::string back = Outcome([&] { return reference::RestorePageBytes(page, "f"); });
                for (const std::size_t block : kBlockSizes)
                    ASSERT_EQ(Outcome([&] { return StreamRestore(page, block); }), back) << "decrypt, block " << block;
            }
        }
    }
    const std::string asPage = Outcome([&] { return reference::RestorePageBytes(file, "f"); });
    for (const std::size_t block : kBlockSizes) {
        ASSERT_EQ(Outcome([&] { return StreamRestore(file, block); }), asPage) << "decrypt as is, block " << block;
        TViewSource source(file);
        ASSERT_EQ(FindPageLayout(source, block), reference::FindPageLayout(file)) << "layout, block " << block;
    }
}

std::string ReadFixture(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(PageStream, FixturesGiveTheWholeBufferBytes)
{
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VANTRELL_CIPHER_FIXTURES)) {
        ExpectSameAsWhole(ReadFixture(entry.path()));
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

TEST(PageStream, EdgeCasesGiveTheWholeBufferBytes)
{
    const std::string classic = std::string(PagePrefix) + "%s" + std::string(PageSuffix);
    const auto page = [&](std::string_view body, std::string_view end) {
        return std::string(PagePrefix) + std::string(body) + std::string(PageSuffix) + std::string(end);
    };
    const auto modern = [](std::string_view head, std::string_view body) {
        return std::string(head) + std::string(ModernPrefix) + std::string(body) + std::string(ModernSuffix) + "\r\n";
    };
    // In the wrapper earlier versions wrote, or with one wrapper's start and the other's end, which none wrote.
    const auto wrapped = [](std::string_view head, std::string_view prefix, std::string_view body,
                            std::string_view suffix, std::string_view end) {
        return std::string(head) + std::string(prefix) + std::string(body) + std::string(suffix) + std::string(end);
    };
    const std::vector<std::string> cases{
        "",
        "\0"s,
        "\0\0\0"s,
        "ab\0cd\r\n"s,
        "ab\0\0\0"s,
        "\xFF\xFE<\0p\0"s,
        "a\r\n\r\r\n\n\rb",
        "\r",
        "\n",
        "50% + 1",
        "\xC4\xE3\x61",
        "\x81\x40\x81\x5C\x61\x81\x5C\\x\x82\x7D~",
        "<meta charset=big5>\xB3\x5C\x41\xB3\x5C",
        "\xEF\xBB\xBF<!DOCTYPE html><meta charset=gbk>\x81\x5C",
        "  <!-- c --> <!DOCTYPE html>\n<p>x</p>",
        "<!-- never closed <!DOCTYPE html>",
        "<!DOCTYPE html",
        "\xE4\xBD\xA0@\xE4\xBD",
        "\x07\x03\xEF\xBB\xBF@=\0z"s,
        page("", "\r\n"),
        page("", ""),
        page("", "\r"),
        page("", "\n"),
        page("", "\n\r"),
        page("ab%00cd", "\r\n"),
        page("a%zz", "\r\n"),
        page("a%4", "\r\n"),
        page("a%", "\r\n"),
        page("a%\xC4%4\xC4%41%", "\r\n"),
        page("x %2B y%0D%0A\xC4\xE3\xBA\xC3%0D%0A", "\r\n"),
        page("%0A%0D", "\r\n") + "\0junk"s,
        page("a", "\r\n\r\n"),
        classic,
        modern("", ""),
        modern("\xEF\xBB\xBF<!DOCTYPE html>", "%3Cp%3E\xC4\xE3%"),
        modern("<!-- <SCRIPT>var Page=\" -->", "a%41"),
        modern("", "a\"b") ,
        modern("", "a+b"),
        modern("", "%4\0"s),
        std::string(ModernPrefix) + "x" + std::string(ModernSuffix),
        modern("", "a") + "\n",
        modern("", "a").substr(0, ModernPrefix.size() + 1 + ModernSuffix.size()) + "\n\r",
        "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\">\x87\x5C",
        "<?xml version=\"1.0\"?>" + std::string(1200, ' ') + "<!-- c --><!DOCTYPE html>\x81\x5C",
        "<?" + std::string(1200, 'x'),
        wrapped("\xEF\xBB\xBF<!DOCTYPE html><META charset=\"gbk\">", FormerModernPrefix, "%3Cp%3E\x82\x7D%0A",
                FormerModernSuffix, "\n"),
        wrapped("", FormerModernPrefix, "a%41\xC4\xE3%", FormerModernSuffix, "\r\n"),
        wrapped("<!-- <SCRIPT>new function(){var p=\" -->", FormerModernPrefix, "a", FormerModernSuffix, ""),
        wrapped("", ModernPrefix, "a", FormerModernSuffix, "\r\n"),
        wrapped("", FormerModernPrefix, "a", ModernSuffix, "\r\n"),
    };
    for (const std::string& file : cases)
        ExpectSameAsWhole(file);
}

TEST(PageStream, SeededRandomFilesGiveTheWholeBufferBytes)
{
    // Bytes that start and end runs, lines, escapes and double-byte characters, and the heads that set a
    // character set or a rendering mode.
    const std::string alphabet = "aZ09 +%%%\r\r\n\n\x7E\x7F\x80\x81\xA1\xC4\xE3\xFE\xFF@\\\"<>!-"s + "\0"s;
    const std::vector<std::string> heads{"", "\xEF\xBB\xBF", "<meta charset=gbk>", "<meta charset=utf-8>",
                                         "<!DOCTYPE html>", "<!-- x --><!DOCTYPE html><meta charset=shift_jis>"};
    std::mt19937 rng(15);
    for (int i = 0; i < 300; ++i) {
        std::string file = heads[static_cast<std::size_t>(i) % heads.size()] +
                           testing::RandomFrom(rng, alphabet, static_cast<std::size_t>(rng() % 90));
        // Half of them keep their text before any NUL, so the classic layout takes them.
        if (i % 2 == 0)
            file.erase(std::remove(file.begin(), file.end(), '\0'), file.end());
        ExpectSameAsWhole(file);
    }
}

TEST(PageStream, SeededRandomPagesDecryptAsTheWholeBuffer)
{
    // Pages with stray escapes, NULs, line ends and quotes put into their bodies.
    const std::string alphabet = "aF9% +%4\xC4\xE3\x7F\"\r\n"s + "\0"s;
    std::mt19937 rng(1515);
    for (int i = 0; i < 400; ++i) {
        const std::string body = testing::RandomFrom(rng, alphabet, static_cast<std::size_t>(rng() % 70));
        const std::string page = i % 2 == 0
            ? std::string(PagePrefix) + body + std::string(PageSuffix) + "\r\n"
            : std::string(i % 4 == 1 ? "\xEF\xBB\xBF" : "") + std::string(ModernPrefix) + body +
                  std::string(ModernSuffix) + "\r\n";
        ExpectSameAsWhole(page);
    }
}

// A modern page whose closing CR LF an editor or git changed is still one, in every block size and with or
// without the source's size, and gives the original back.
TEST(PageStream, ModernPageWithItsLastLineEndChangedRestores)
{
    const std::string file = "<!DOCTYPE html>\r\n<p>\x87\x5C a%b \"q\"</p>\r\n" + std::string(300, 'z');
    const std::string made = StreamMake(file, TPageLayout::Modern, TDoubleByteSet::Gbk, 1000);
    ASSERT_TRUE(made.ends_with("\r\n"));
    const std::string bare = made.substr(0, made.size() - 2);
    for (const std::string_view end : {"\n"sv, ""sv, "\r"sv}) {
        const std::string page = bare + std::string(end);
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        for (const std::size_t block : kBlockSizes) {
            ASSERT_EQ(StreamRestore(page, block), file) << "block " << block;
            TViewSource source(page);
            ASSERT_EQ(FindPageLayout(source, block), TPageLayout::Modern) << "block " << block;
        }
    }
}

TEST(PageStream, LongRunsAcrossManyBlocks)
{
    // A low run many blocks long decodes only when all of it does; one bad escape at its end gives it back whole.
    const std::string good(5000, 'a');
    for (const std::string& body : {good + "%41", good + "%4", good + "%", "%41" + good + "%zz", good + "\xC4" + good}) {
        for (const TPageLayout layout : {TPageLayout::Classic, TPageLayout::Modern}) {
            const std::string page = layout == TPageLayout::Classic
                ? std::string(PagePrefix) + body + std::string(PageSuffix) + "\r\n"
                : std::string(ModernPrefix) + body + std::string(ModernSuffix) + "\r\n";
            const std::string whole = Outcome([&] { return reference::RestorePageBytes(page, "f"); });
            for (const std::size_t block : {7, 64, 1000})
                EXPECT_EQ(Outcome([&] { return StreamRestore(page, block); }), whole);
        }
    }
}

} // namespace
} // namespace vantrell
