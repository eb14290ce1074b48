// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "LargeBuffer.h"

namespace vantrell {
namespace {

// 2 << 20 is 2,097,152 bytes, or 2 MiB. It has to stay a power of two, since Boundary() rounds
// with the mask kHugePage - 1.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

TEST(ReserveLarge, KeepsTheContentsAndNeverShrinks)
{
    struct Case {
        std::string contents;
        std::size_t capacity;
    };
    // The last case asks for 1 KiB while the string already holds 3 MiB, so cutting the buffer
    // down to the request would lose contents.
    const Case cases[] = {{"", 0}, {"", 16 << 20}, {"abc", 5 << 20}, {std::string(3 << 20, 'x'), 1 << 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents.size());
        std::string buffer = c.contents;
        const std::size_t before = buffer.capacity();
        ReserveLarge(buffer, c.capacity);
        EXPECT_EQ(buffer, c.contents);
        EXPECT_GE(buffer.capacity(), std::max(before, c.capacity));
    }
}

// The memory flags of the mapping that holds `address`, as /proc/self/smaps lists them ("rd wr ... hg").
std::string MappingFlags(const void* address)
{
    const auto a = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream head(line);
        // A mapping's header starts with its address range, such as 7f00-7f10. A field line can
        // start with a hex digit too, as the A of AnonHugePages does, so the dash and a second
        // number are demanded as well.
        if (head >> std::hex >> start >> dash >> end && dash == '-') {
            inside = start <= a && a < end;
            continue;
        }
        // Cutting the eight characters of the label leaves the space before the first flag, and
        // the added space closes the last, so AdvisedHuge() can search for a whole flag wherever
        // it stands.
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line.substr(8) + ' ';
    }
    return "";
}

bool AdvisedHuge(const void* address)
{
    return MappingFlags(address).find(" hg ") != std::string::npos;
}

// Untouched memory of our own with room for whole huge pages, unmapped however the test ends.
class MappedRegion : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
            GTEST_SKIP() << "this kernel has no transparent huge pages, so there is no advice to see";
        base_ = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(base_, MAP_FAILED);
        ASSERT_FALSE(AdvisedHuge(base_)) << "the fresh mapping already carries the advice";
    }
    void TearDown() override
    {
        // A skipped SetUp leaves base_ null and a failed mmap leaves MAP_FAILED; neither is a
        // mapping to undo.
        if (base_ != nullptr && base_ != MAP_FAILED)
            ::munmap(base_, kSize);
    }
    // The first huge-page boundary inside the region, past its first 4 KiB.
    char* Boundary() const
    {
        // The 4096 keeps boundary - 4096 inside the region even when base_ is itself on a
        // boundary: 0x200000 becomes 0x201000, which rounds up to 0x400000.
        const auto b = reinterpret_cast<std::uintptr_t>(base_) + 4096;
        return reinterpret_cast<char*>((b + kHugePage - 1) & ~(kHugePage - 1));
    }

    // Boundary() is at most one huge page above base_, and the tests reach two huge pages and 100
    // bytes past it, so five leave room.
    static constexpr std::size_t kSize = 5 * kHugePage;
    void* base_ = nullptr;
};

// Advice that spilled past a buffer's ends would reach the allocator's neighbouring memory.
TEST_F(MappedRegion, AdvisesOnlyTheWholeHugePagesInsideTheBuffer)
{
    char* boundary = Boundary();
    char* begin = boundary - 4096;              // starts just before a boundary
    char* end = boundary + 2 * kHugePage + 100; // ends just past another
    AdviseHugePages(begin, static_cast<std::size_t>(end - begin));

    EXPECT_FALSE(AdvisedHuge(begin));
    EXPECT_FALSE(AdvisedHuge(boundary - 1));
    EXPECT_TRUE(AdvisedHuge(boundary));
    EXPECT_TRUE(AdvisedHuge(boundary + 2 * kHugePage - 1));
    EXPECT_FALSE(AdvisedHuge(boundary + 2 * kHugePage));
    EXPECT_FALSE(AdvisedHuge(end - 1));
}

TEST_F(MappedRegion, LeavesABufferWithoutAWholeHugePageAlone)
{
    char* boundary = Boundary();
    // In turn: ends 4096 bytes short of the next boundary, starts one byte late, ends one byte
    // short, and is empty. No case may leave advice behind, so they can share one region.
    const struct {
        char* begin;
        std::size_t size;
    } cases[] = {{boundary - 4096, kHugePage}, {boundary + 1, kHugePage}, {boundary, kHugePage - 1},
                 {boundary, 0}};
    for (const auto& c : cases) {
        AdviseHugePages(c.begin, c.size);
        EXPECT_FALSE(AdvisedHuge(boundary - 1));
        EXPECT_FALSE(AdvisedHuge(boundary));
        EXPECT_FALSE(AdvisedHuge(boundary + kHugePage - 1));
    }
}

} // namespace
} // namespace vantrell
