// SPDX-License-Identifier: MIT
// A page's input read once: what decides its first bytes is guessed where the front of the file leaves it open and
// checked on the page's own pass, which starts its output again where the guess proves wrong.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Exception.h"
#include "LockedPage.h"
#include "ModernPage.h"
#include "PageStream.h"
#include "ScriptPage.h"
#include "WholePageReference.h"

namespace vantrell {
namespace {

// Past the 64 KiB a page operation keeps of the file's front.
const std::string kPastFront(100'000, 'a');

class TCountingSource final : public TByteSource {
public:
    explicit TCountingSource(std::string_view bytes) : view_(bytes), size_(bytes.size()) {}
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override
    {
        const std::size_t got = view_.ReadAt(offset, buffer, size);
        read += got;
        return got;
    }
    std::optional<std::uint64_t> Size() override { return size_; }
    std::uint64_t read = 0;

private:
    TViewSource view_;
    std::uint64_t size_;
};

// A sink that cannot start again, as a pipe cannot: the page is then made the way that reads ahead.
class TOnceSink final : public TByteSink {
public:
    explicit TOnceSink(std::string& out) : out_(out) {}
    void Append(std::string_view data) override { out_.append(data); }

private:
    std::string& out_;
};

struct TMade {
    std::string page;
    TPageCharset charset;
    std::uint64_t read = 0;
    std::string watched; // every byte the watch was shown, in order
    int ends = 0;
};

TMade Make(const std::string& file, TPageLayout layout, bool rewindable, std::size_t block, bool detect = false)
{
    TLockKeyring keyring([](bool) { return std::optional<crypto::TSecret>(crypto::TSecret("pw")); }, 1000);
    keyring.FixForTests(std::string(16, 's'), std::string(12, 'n'));
    TMade made;
    TCountingSource source(file);
    TStringSink rewinding(made.page);
    TOnceSink once(made.page);
    const TMakeStreamOptions options{.layout = layout,
                                     .fallback = TDoubleByteSet::Gbk,
                                     .detectCharset = detect,
                                     .blockSize = block,
                                     .charset = std::nullopt,
                                     .watch =
                                         [&made](std::string_view bytes, bool end) {
                                             made.watched.append(bytes);
                                             made.ends += end ? 1 : 0;
                                         },
                                     .refuseScriptPage = false,
                                     .keyring = &keyring};
    made.charset = MakePageStream(source, rewindable ? static_cast<TByteSink&>(rewinding) : once, "f", options).charset;
    made.read = source.read;
    return made;
}

TEST(ReadOnce, AGuessProvedWrongLateGivesThePageOfTheReadAhead)
{
    struct TCase {
        const char* what;
        std::string file;
        bool once;       // guessed right, or told by the front: each byte read once
        bool lockedOnce; // the same for the locked page, which guesses all ASCII too where it would declare UTF-8
    };
    const TCase cases[] = {
        {"all ASCII past the front", kPastFront, true, true},
        {"UTF-8 past the front", kPastFront + "\xE4\xB8\xAD\xE6\x96\x87", true, false},
        {"GBK past the front", kPastFront + "\xD6\xD0\xCE\xC4" + "\\n", false, false},
        {"GBK whose last character is cut", kPastFront + "\xE4\xB8", false, false}, // UTF-8 until its very end
        {"GBK in the front", "\xD6\xD0" + kPastFront + "\xCE\xC4", true, true},
        {"UTF-8 in the front", "\xE4\xB8\xAD" + kPastFront, true, true},
        {"declared past the front", "<meta charset=\"gbk\">" + kPastFront + "\xD6\xD0", true, true},
        {"UTF-8 past the front, an XML declaration's", "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + kPastFront +
             "\xE4\xB8\xAD", true, true},
    };
    for (const TCase& c : cases) {
        for (const TPageLayout layout : {TPageLayout::Classic, TPageLayout::Modern, TPageLayout::Locked}) {
            for (const std::size_t block : {std::size_t{4096}, DefaultStreamBlock}) {
                SCOPED_TRACE(std::string(c.what) + ", layout " + std::to_string(static_cast<int>(layout)) +
                             ", block " + std::to_string(block));
                const TMade ahead = Make(c.file, layout, false, block);
                const TMade guessed = Make(c.file, layout, true, block);
                ASSERT_EQ(guessed.page, ahead.page);
                if (layout != TPageLayout::Locked) {
                    EXPECT_EQ(guessed.page, reference::MakePageBytes(c.file, layout, "f", TDoubleByteSet::Gbk));
                }
                // The watch (the server-side code scan) sees each byte once, however often the page is begun.
                EXPECT_EQ(guessed.watched, c.file);
                EXPECT_EQ(guessed.ends, 1);
                if (layout == TPageLayout::Locked ? c.lockedOnce : c.once) {
                    EXPECT_EQ(guessed.read, c.file.size());
                }
                EXPECT_LT(guessed.read, 2 * c.file.size());
            }
        }
    }
}

// The detector weighs the front the page operation keeps, so an undeclared page is still read once where its front
// tells the set, and no more than twice where its bytes beyond ASCII come later.
TEST(ReadOnce, TheDetectorWeighsTheFrontAlone)
{
    const std::string big5 = "<p>\xB3o\xACO\xA4@\xAD\xD3\xA8S\xA6\xB3\xAB\xC5\xA7i\xA6r\xA4\xB8\xB6\xB0\xAA\xBA"
                             "\xBA\xF4\xAD\xB6\xA1""A\xA5\xCE\xA8\xD3\xB4\xFA\xB8\xD5\xB0\xBB\xB4\xFA\xBE\xB9"
                             "\xA1""C</p>";
    constexpr std::size_t kFront = 64 << 10;
    struct TCase {
        const char* what;
        std::string file;
        bool once;
    };
    const TCase cases[] = {
        {"Big5 in the front", big5 + kPastFront, true},
        {"Big5 past the front", kPastFront + big5, false},
    };
    for (const TCase& c : cases) {
        const std::optional<TPageCharset> detected = DetectedCharset(c.file.substr(0, kFront));
        for (const TPageLayout layout : {TPageLayout::Classic, TPageLayout::Modern, TPageLayout::Locked}) {
            SCOPED_TRACE(std::string(c.what) + ", layout " + std::to_string(static_cast<int>(layout)));
            const TMade ahead = Make(c.file, layout, false, 4096, true);
            const TMade guessed = Make(c.file, layout, true, 4096, true);
            ASSERT_EQ(guessed.page, ahead.page);
            EXPECT_EQ(guessed.charset.label, detected ? detected->label : "gbk");
            EXPECT_TRUE(HadToGuess(guessed.charset));
            if (c.once) {
                EXPECT_EQ(guessed.read, c.file.size());
            }
            EXPECT_LT(guessed.read, 2 * c.file.size());
        }
    }
}

// The bytes restored, or the refusal; and what was read.
struct TRestored {
    std::string outcome;
    std::uint64_t read = 0;
};

TRestored Restore(const std::string& page, bool rewindable, std::size_t block)
{
    TRestored restored;
    std::string file;
    TCountingSource source(page);
    TStringSink rewinding(file);
    TOnceSink once(file);
    try {
        RestorePageStream(source, rewindable ? static_cast<TByteSink&>(rewinding) : once, "f", block);
        restored.outcome = "bytes:" + file;
    } catch (const Exception& failure) {
        restored.outcome = "refused:" + failure.Message();
    }
    restored.read = source.read;
    return restored;
}

// A low run that goes on past a block is taken to decode, and checked as it comes; one that proves not to is given
// back whole, as the codec does, from a second pass.
TEST(ReadOnce, DecryptTakesALongRunToDecodeAndChecksIt)
{
    const std::string classicBody = std::string(PagePrefix) + kPastFront;
    const std::string modernBody = std::string(ModernPrefix) + kPastFront;
    const std::string classicEnd = std::string(PageSuffix) + "\r\n";
    const std::string modernEnd = std::string(ModernSuffix) + "\r\n";
    struct TCase {
        const char* what;
        std::string page;
        bool once;
    };
    const TCase cases[] = {
        {"classic page", reference::MakePageBytes(kPastFront + "%\xD6\xD0", TPageLayout::Classic, "f", {}), true},
        {"modern page", reference::MakePageBytes("\xEF\xBB\xBF" + kPastFront, TPageLayout::Modern, "f", {}), true},
        {"classic, a bad escape late", classicBody + "%zz" + classicEnd, false},
        {"classic, an escape cut at the end", classicBody + "%4" + classicEnd, false},
        // Cut after its '%' by the second 4 KiB block's end.
        {"classic, a good escape cut by the block",
         std::string(PagePrefix) + std::string(8191 - PagePrefix.size(), 'a') + "%41" + kPastFront + classicEnd, true},
        {"modern, a bad escape late", modernBody + "%g1" + modernEnd, false},
        {"modern, a bad escape before a high byte", modernBody + "%\xC4" + modernEnd, false},
        {"modern shape, a quote in its body", modernBody + "\"" + modernEnd, false},
        {"modern shape, its prefix twice", modernBody + std::string(ModernPrefix) + "%41" + modernEnd, false},
    };
    for (const TCase& c : cases) {
        for (const std::size_t block : {std::size_t{4096}, std::size_t{99'999}, DefaultStreamBlock}) {
            SCOPED_TRACE(std::string(c.what) + ", block " + std::to_string(block));
            const TRestored ahead = Restore(c.page, false, block);
            const TRestored guessed = Restore(c.page, true, block);
            ASSERT_EQ(guessed.outcome, ahead.outcome);
            std::string whole;
            try {
                whole = "bytes:" + reference::RestorePageBytes(c.page, "f");
            } catch (const Exception& failure) {
                whole = "refused:" + failure.Message();
            }
            EXPECT_EQ(guessed.outcome, whole);
            if (c.once) {
                EXPECT_EQ(guessed.read, c.page.size());
            }
            EXPECT_LT(guessed.read, 2 * c.page.size());
        }
    }
}

} // namespace
} // namespace vantrell
