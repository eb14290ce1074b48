// SPDX-License-Identifier: MIT
#include "AheadPool.h"

#include <system_error>

namespace vantrell {

TAheadPool::TAheadPool(std::size_t count, unsigned workers, std::size_t ahead, TWork work)
    : count_(count), ahead_(ahead < 1 ? 1 : ahead), work_(std::move(work))
{
    // More workers than items would only start threads that never get an item.
    if (workers > count)
        workers = static_cast<unsigned>(count);
    if (workers <= 1)
        return;
    slots_.resize(count);
    // The caller is the last worker. Where the system gives no more threads, those started do the work: a throw
    // here would leave the started ones running and end the program.
    for (unsigned i = 1; i < workers; ++i) {
        try {
            threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

TAheadPool::~TAheadPool()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    startable_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void TAheadPool::WorkOut(std::unique_lock<std::mutex>& lock, std::size_t index)
{
    lock.unlock();
    TSlot slot;
    try {
        slot.result = work_(index);
    } catch (...) {
        slot.failure = std::current_exception();
    }
    slot.ready = true;
    lock.lock();
    slots_[index] = std::move(slot);
}

void TAheadPool::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        startable_.wait(lock, [this] { return stopping_ || CanStart(); });
        if (stopping_)
            return;
        const std::size_t index = next_++;
        ++busy_;
        WorkOut(lock, index);
        if (--busy_ == 0)
            idle_.notify_all();
        // Only the item the caller takes next can be waited for.
        if (index == taken_)
            finished_.notify_one();
    }
}

TPrepared TAheadPool::Take(std::size_t index)
{
    if (threads_.empty())
        return work_(index);
    TSlot slot;
    {
        std::unique_lock lock(mutex_);
        while (!slots_[index].ready) {
            if (CanStart())
                WorkOut(lock, next_++);
            else
                finished_.wait(lock);
        }
        slot = std::move(slots_[index]);
        slots_[index] = TSlot{};
        taken_ = index + 1;
    }
    // One more item may start; each worker that starts one makes room for no other.
    startable_.notify_one();
    if (slot.failure)
        std::rethrow_exception(slot.failure);
    return std::move(slot.result);
}

TPrepared TAheadPool::TakeAlone(std::size_t index)
{
    if (threads_.empty())
        return work_(index);
    std::vector<TSlot> dropped;
    {
        std::unique_lock lock(mutex_);
        alone_ = true;
        idle_.wait(lock, [this] { return busy_ == 0; });
        for (std::size_t i = index + 1; i < next_; ++i)
            dropped.push_back(std::move(slots_[i]));
        for (std::size_t i = index + 1; i < next_; ++i)
            slots_[i] = TSlot{};
        next_ = index + 1;
    }
    // Their half-written files go before the item is tried again.
    dropped.clear();
    const auto resume = [this] {
        {
            const std::lock_guard lock(mutex_);
            alone_ = false;
        }
        startable_.notify_all();
    };
    try {
        TPrepared result = work_(index);
        resume();
        return result;
    } catch (...) {
        resume();
        throw;
    }
}

} // namespace vantrell
