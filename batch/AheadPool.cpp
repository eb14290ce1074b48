#include "AheadPool.h"

namespace vantrell {

TAheadPool::TAheadPool(std::size_t count, unsigned workers, std::size_t ahead, TWork work)
    : count_(count), ahead_(ahead < 1 ? 1 : ahead), work_(std::move(work))
{
    if (workers <= 1)
        return;
    slots_.resize(count);
    for (unsigned i = 0; i < workers; ++i)
        threads_.emplace_back([this] { Work(); });
}

TAheadPool::~TAheadPool()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void TAheadPool::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || (next_ < count_ && next_ < taken_ + ahead_); });
        if (stopping_)
            return;
        const std::size_t index = next_++;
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
        changed_.notify_all();
    }
}

TPrepared TAheadPool::Take(std::size_t index)
{
    if (threads_.empty())
        return work_(index);
    TSlot slot;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return slots_[index].ready; });
        slot = std::move(slots_[index]);
        slots_[index] = TSlot{};
        taken_ = index + 1;
    }
    changed_.notify_all();
    if (slot.failure)
        std::rethrow_exception(slot.failure);
    return std::move(slot.result);
}

} // namespace vantrell
