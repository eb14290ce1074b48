// SPDX-License-Identifier: MIT
// A page whose guess proves wrong after its first blocks were handed on starts again in the sinks a run writes
// through: the write-behind thread and the new file.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "FileIO.h"
#include "LockedPage.h"
#include "PageStream.h"
#include "TempDir.h"
#include "WriteBehind.h"

namespace vantrell {
namespace {

TEST(PageRewind, WriteBehindDropsWhatCameBeforeARewind)
{
    for (const int before : {0, 1, 2, 9}) { // none, one held without a thread, the thread started
        std::string bytes;
        TStringSink sink(bytes);
        TWriteBehind behind(sink);
        ASSERT_TRUE(behind.Rewindable());
        for (int i = 0; i < before; ++i)
            behind.Append(std::string(1000, static_cast<char>('a' + i)));
        behind.Rewind();
        behind.Append("after");
        behind.Append(" the rewind");
        behind.Finish();
        EXPECT_EQ(bytes, "after the rewind") << before;
    }
}

// A page kept ASCII past the front of the file and then not UTF-8: its set, and so its first bytes, are known
// only after 4 KiB blocks of it were written to the new file.
TEST(PageRewind, ANewFileHoldsOnlyThePageMadeAgain)
{
    const std::string file = std::string(200'000, 'a') + "\xD6\xD0\xCE\xC4";
    for (const TPageLayout layout : {TPageLayout::Classic, TPageLayout::Modern, TPageLayout::Locked}) {
        const auto make = [&](TByteSink& sink) {
            TLockKeyring keyring([](bool) { return std::optional<crypto::TSecret>(crypto::TSecret("pw")); }, 1000);
            keyring.FixForTests(std::string(16, 's'), std::string(12, 'n'));
            TViewSource source(file);
            MakePageStream(source, sink, "f",
                           {.layout = layout,
                            .fallback = TDoubleByteSet::Gbk,
                            .blockSize = 4096,
                            .charset = std::nullopt,
                            .watch = {},
                            .refuseScriptPage = false,
                            .keyring = &keyring});
        };
        // The way that reads the file ahead, into a sink that cannot start again.
        struct TOnce final : TByteSink {
            std::string bytes;
            void Append(std::string_view data) override { bytes.append(data); }
        } once;
        make(once);

        test::TTempDir dir;
        fileio::TSaveFile saved(dir / "page.html");
        {
            TWriteBehind behind(saved);
            make(behind);
            behind.Finish();
        }
        saved.Commit();
        EXPECT_EQ(test::ReadBytes(dir / "page.html"), once.bytes) << static_cast<int>(layout);
        if (layout != TPageLayout::Classic) { // the set found late, declared at the top
            EXPECT_NE(once.bytes.find("charset=\"gbk\""), std::string::npos) << static_cast<int>(layout);
        }
    }
}

} // namespace
} // namespace vantrell
