// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "NMURL.h"
#include "RunSplit.h"

// Test seam: this executable's operator new refuses large blocks while armed, as a machine out of memory would.
namespace {
std::atomic<bool> gRefuseLargeBlocks{false};
constexpr std::size_t kLarge = 1 << 20;
} // namespace

void* operator new(std::size_t size)
{
    if (gRefuseLargeBlocks.load() && size >= kLarge)
        throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
// The replacement pair is malloc/free throughout; g++ cannot see that and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace vantrell {
namespace {

class RefusedAllocation : public ::testing::Test {
protected:
    void SetUp() override
    {
        codec.InputString.assign(4 * kLarge, 'a');
        codec.OnError = [this](const TNMURL&, const std::string&, const std::string&) { ++handlerCalls; };
        gRefuseLargeBlocks = true;
    }
    void TearDown() override { gRefuseLargeBlocks = false; }

    TNMURL codec;
    int handlerCalls = 0;
};

// Were exhausted memory absorbed, the raw text would go into a page saved as if encoded.
TEST_F(RefusedAllocation, ReachesTheReaderOfEncodeWithoutHandlerCall)
{
    EXPECT_THROW(codec.Encode(), std::bad_alloc);
    EXPECT_EQ(handlerCalls, 0);
}

TEST_F(RefusedAllocation, ReachesTheReaderOfDecodeWithoutHandlerCall)
{
    EXPECT_THROW(codec.Decode(), std::bad_alloc);
    EXPECT_EQ(handlerCalls, 0);
}

TEST_F(RefusedAllocation, ReachesTheCallerOfTheTranscoder)
{
    EXPECT_THROW(EncodeText(codec.InputString, codec), std::bad_alloc);
    EXPECT_THROW(DecodeText(codec.InputString, codec), std::bad_alloc);
    EXPECT_EQ(handlerCalls, 0);
}

// Growing inside the codec (the transcoder reserved too little) must fail the same way.
TEST_F(RefusedAllocation, GrowingAppendTargetReachesTheReader)
{
    std::string out;
    EXPECT_THROW(codec.AppendEncoded(codec.InputString, out), std::bad_alloc);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(handlerCalls, 0);
}

} // namespace
} // namespace vantrell
