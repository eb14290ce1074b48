// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "WriteBehind.h"

namespace vantrell {
namespace {

// Keeps what reaches it; throws at its `failAt`-th Append, counted from 1.
class TRecordingSink final : public TByteSink {
public:
    explicit TRecordingSink(int failAt = 0) : failAt_(failAt) {}
    void Append(std::string_view data) override
    {
        if (++appends_ == failAt_)
            throw std::runtime_error("disk full");
        bytes += data;
    }
    std::string bytes;

private:
    int failAt_;
    int appends_ = 0;
};

// Blocks of every size, given and appended, arrive whole and in order, from one block (no thread) to many more
// than the blocks it holds.
TEST(WriteBehind, PassesEveryByteOnInOrder)
{
    std::mt19937 rng(3);
    for (const int blocks : {0, 1, 2, 3, 50}) {
        TRecordingSink sink;
        std::string expected;
        {
            TWriteBehind behind(sink);
            for (int i = 0; i < blocks; ++i) {
                std::string block(rng() % 5000, '\0');
                for (char& c : block)
                    c = static_cast<char>('a' + rng() % 26);
                expected += block;
                if (i % 2 == 0) {
                    behind.Give(block);
                    EXPECT_TRUE(block.empty());
                } else {
                    behind.Append(block);
                }
            }
            behind.Finish();
            EXPECT_EQ(sink.bytes, expected) << blocks << " blocks";
        }
    }
}

// A write that fails is told to the maker of the page, by a later block or at the end, never lost.
TEST(WriteBehind, FailureOfTheSinkComesBack)
{
    for (const int failAt : {1, 2, 3, 7}) {
        TRecordingSink sink(failAt);
        TWriteBehind behind(sink);
        bool thrown = false;
        try {
            for (int i = 0; i < 20; ++i) {
                std::string block(1000, 'x');
                behind.Give(block);
            }
            behind.Finish();
        } catch (const std::runtime_error& failure) {
            thrown = true;
            EXPECT_STREQ(failure.what(), "disk full");
        }
        EXPECT_TRUE(thrown) << "failing at write " << failAt;
    }
}

// A page abandoned half way (a refusal) ends its writer without waiting for the rest.
TEST(WriteBehind, AbandonedPageEndsTheThread)
{
    TRecordingSink sink;
    {
        TWriteBehind behind(sink);
        for (int i = 0; i < 10; ++i) {
            std::string block(100, 'y');
            behind.Give(block);
        }
    }
    EXPECT_LE(sink.bytes.size(), 1000u);
    EXPECT_EQ(sink.bytes.find_first_not_of('y'), std::string::npos);
}

} // namespace
} // namespace vantrell
