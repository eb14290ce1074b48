// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BatchRun.h"
#include "FileIO.h"

namespace vantrell {

// What a worker made of one item, each written beside where it goes and put in place only when committed: the
// output, and a copy of the input's own bytes where one is kept.
struct TPrepared {
    std::unique_ptr<fileio::TSaveFile> output;
    std::unique_ptr<fileio::TSaveFile> original;
    TFileNotes notes;
    bool scriptPage = false; // the input of a forced encrypt already is a script page
    // A file could not be made or written (a full disk): its commit fails.
    bool Failed() const { return (output && output->Failed()) || (original && original->Failed()); }
};

// Works out items 0..count-1, `workers` at a time (never more workers than items), at most `ahead` items past the
// one last taken, while one caller takes the results in order. The caller is one of the workers: waiting for an
// item another is still on, it starts the next one itself, so `workers` threads share the cores and none sits idle
// while the caller waits. With one worker nothing runs in the background: Take works the item out itself, so a run
// is exactly the sequential one.
class TAheadPool {
public:
    using TWork = std::function<TPrepared(std::size_t)>;

    TAheadPool(std::size_t count, unsigned workers, std::size_t ahead, TWork work);
    ~TAheadPool();
    TAheadPool(const TAheadPool&) = delete;
    TAheadPool& operator=(const TAheadPool&) = delete;

    // Item `index`'s result; what its work threw is thrown here. Items are taken in order, each once.
    TPrepared Take(std::size_t index);
    // After Take(index) threw or gave a failed result: item `index` worked out again with nothing else in hand, the results of the items
    // after it dropped (and worked out again later), so a failure that came of the room or the handles other items
    // held is met only where one worker would meet it. What this work throws is thrown here.
    TPrepared TakeAlone(std::size_t index);
    // Items are worked out while others are: a failure of Take may be one a single worker would not meet.
    bool WorksAhead() const { return !threads_.empty(); }

private:
    struct TSlot {
        bool ready = false;
        TPrepared result;
        std::exception_ptr failure;
    };
    bool CanStart() const { return !alone_ && next_ < count_ && next_ < taken_ + ahead_; }
    // Works out item `index` (claimed under the lock, which is released meanwhile) into its slot.
    void WorkOut(std::unique_lock<std::mutex>& lock, std::size_t index);
    void Work();

    std::size_t count_;
    std::size_t ahead_;
    TWork work_;
    std::mutex mutex_;
    std::condition_variable startable_; // a background worker may start an item
    std::condition_variable finished_;  // the item the caller waits for is ready
    std::condition_variable idle_;      // no background worker has an item in hand
    std::vector<TSlot> slots_;
    std::size_t next_ = 0;   // the next item to start
    std::size_t taken_ = 0;  // items taken so far
    unsigned busy_ = 0;      // background workers with an item in hand
    bool alone_ = false;     // TakeAlone runs: nothing new starts
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace vantrell
