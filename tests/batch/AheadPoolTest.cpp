// SPDX-License-Identifier: MIT
#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "AheadPool.h"

namespace vantrell {
namespace {

// Each item's result carries its number in the output's path, so a result can be told from another's.
class AheadPoolTest : public ::testing::Test {
protected:
    std::string PathOf(std::size_t index) const { return (folder_ / ("item" + std::to_string(index))).string(); }

    TPrepared Made(std::size_t index) const
    {
        TPrepared prepared;
        prepared.output = std::make_unique<fileio::TSaveFile>(PathOf(index));
        return prepared;
    }

    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("vantrell-ahead-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

// Every item is worked out once and taken in order, never more than `ahead` items past the last one taken, and a
// failure reaches the one who takes that item only.
TEST_F(AheadPoolTest, TakesEveryItemOnceInOrderWithinItsWindow)
{
    for (const unsigned workers : {1u, 2u, 3u, 8u})
        for (const std::size_t ahead : {std::size_t{1}, std::size_t{2}, std::size_t{5}})
            for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7},
                                            std::size_t{60}}) {
                SCOPED_TRACE(testing::Message() << workers << " workers, " << ahead << " ahead, " << count
                                                << " items");
                std::vector<std::atomic<int>> runs(count);
                std::atomic<std::size_t> taken{0};
                std::atomic<bool> outsideWindow{false};
                const auto failing = [](std::size_t index) { return index % 5 == 3; };
                {
                    TAheadPool pool(count, workers, ahead, [&](std::size_t index) {
                        // `taken` is counted after Take returns, so it may lag the pool's own count by one.
                        if (index > taken + ahead)
                            outsideWindow = true;
                        ++runs[index];
                        if (failing(index))
                            throw std::runtime_error("item " + std::to_string(index));
                        return Made(index);
                    });
                    for (std::size_t i = 0; i < count; ++i) {
                        if (failing(i)) {
                            EXPECT_THROW(pool.Take(i), std::runtime_error) << "item " << i;
                        } else {
                            const TPrepared prepared = pool.Take(i);
                            ASSERT_NE(prepared.output, nullptr);
                            EXPECT_EQ(prepared.output->Path(), PathOf(i));
                        }
                        ++taken;
                    }
                }
                for (std::size_t i = 0; i < count; ++i)
                    EXPECT_EQ(runs[i], 1) << "item " << i;
                EXPECT_FALSE(outsideWindow);
            }
}

// N workers have N items in hand at once, the caller's thread being one of them: each of the first N items waits
// until all N have started, which only N at once can pass.
TEST_F(AheadPoolTest, WorkersWorkOnThatManyItemsAtOnceTheCallerAmongThem)
{
    for (const unsigned workers : {2u, 3u}) {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        std::mutex mutex;
        std::condition_variable allStarted;
        unsigned started = 0;
        bool metAll = true;
        const auto caller = std::this_thread::get_id();
        std::atomic<bool> callerWorked{false};
        TAheadPool pool(workers, workers, workers, [&](std::size_t index) {
            if (std::this_thread::get_id() == caller)
                callerWorked = true;
            std::unique_lock lock(mutex);
            ++started;
            allStarted.notify_all();
            if (!allStarted.wait_for(lock, std::chrono::seconds(20), [&] { return started == workers; }))
                metAll = false;
            return Made(index);
        });
        for (std::size_t i = 0; i < workers; ++i)
            EXPECT_EQ(pool.Take(i).output->Path(), PathOf(i));
        EXPECT_TRUE(metAll) << "fewer than " << workers << " items were in hand at once";
        EXPECT_TRUE(callerWorked);
    }
}

// An item tried again alone is worked out with no other in hand, the items after it are worked out again
// afterwards (what was made of them before is dropped), and the run goes on to the end.
TEST_F(AheadPoolTest, AnItemTakenAloneIsWorkedOutWithNoOtherInHand)
{
    for (const unsigned workers : {2u, 4u}) {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        constexpr std::size_t Count = 24; // past the window of the item taken alone
        constexpr std::size_t Again = 3;
        std::mutex mutex;
        unsigned inHand = 0;
        bool crowded = false;
        std::vector<int> runs(Count, 0);
        TAheadPool pool(Count, workers, 2 * std::size_t{workers}, [&](std::size_t index) {
            bool again = false;
            {
                const std::lock_guard lock(mutex);
                ++inHand;
                again = ++runs[index] == 2 && index == Again;
                crowded = crowded || (again && inHand > 1);
            }
            // Long enough for the other workers to start the items after it.
            std::this_thread::sleep_for(std::chrono::milliseconds(index == Again ? 50 : 2));
            const std::lock_guard lock(mutex);
            crowded = crowded || (again && inHand > 1);
            --inHand;
            return Made(index);
        });
        for (std::size_t i = 0; i < Count; ++i) {
            TPrepared prepared = pool.Take(i);
            if (i == Again)
                prepared = pool.TakeAlone(i);
            ASSERT_NE(prepared.output, nullptr);
            EXPECT_EQ(prepared.output->Path(), PathOf(i));
        }
        EXPECT_FALSE(crowded) << "another item was worked out while the one taken alone was";
        EXPECT_EQ(runs[Again], 2);
        EXPECT_EQ(runs[Again + 1], 2) << "the item after it was not worked out again";
        EXPECT_EQ(runs[0], 1);
        EXPECT_EQ(runs[Count - 1], 1);
    }
}

#ifdef __linux__
std::size_t ThreadsOfThisProcess()
{
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// "-j 20000" on a few files must not start thousands of threads that never get an item.
TEST_F(AheadPoolTest, StartsNoMoreWorkersThanItems)
{
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE(testing::Message() << count << " items");
        const std::size_t before = ThreadsOfThisProcess();
        TAheadPool pool(count, 64, 128, [&](std::size_t index) { return Made(index); });
        // The caller is one of the workers.
        EXPECT_LE(ThreadsOfThisProcess(), before + (count > 1 ? count - 1 : 0));
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(pool.Take(i).output->Path(), PathOf(i));
    }
}

// Where the system refuses more threads the items are still all worked out, by those it gave.
TEST_F(AheadPoolTest, WorksWithTheThreadsTheSystemGives)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit a limit on the address space";
#else
    const auto run = [this] {
        // Room for a few threads' stacks (8 MiB each by default), not for 64.
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (40 << 20);
        const rlimit limit{room, room};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            std::_Exit(2);
        constexpr std::size_t count = 64;
        {
            TAheadPool pool(count, 64, 128, [&](std::size_t index) { return Made(index); });
            for (std::size_t i = 0; i < count; ++i)
                if (pool.Take(i).output->Path() != PathOf(i))
                    std::_Exit(3);
        }
        std::_Exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
#endif
}
#endif

} // namespace
} // namespace vantrell
