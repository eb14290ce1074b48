// SPDX-License-Identifier: MIT
#include "WriteBehind.h"

#include <utility>

namespace vantrell {

TWriteBehind::TWriteBehind(TByteSink& sink) : sink_(sink) {}

TWriteBehind::~TWriteBehind()
{
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

void TWriteBehind::Append(std::string_view data)
{
    if (data.empty())
        return;
    std::string bytes(data);
    Give(bytes);
}

void TWriteBehind::Give(std::string& bytes)
{
    if (bytes.empty())
        return;
    if (!thread_.joinable() && first_.empty()) {
        first_.swap(bytes);
        bytes.clear();
        return;
    }
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { Write(); });
        // The held block is queued before the new one, which keeps the sink's order.
        Queue(first_);
    }
    Queue(bytes);
}

void TWriteBehind::Queue(std::string& bytes)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.size() < kWaiting || failure_; });
    if (failure_)
        std::rethrow_exception(failure_);
    queue_.push_back(std::move(bytes));
    bytes.clear();
    // Hands the caller an emptied buffer, so its capacity is used again.
    if (!spare_.empty()) {
        bytes.swap(spare_.back());
        spare_.pop_back();
    }
    lock.unlock();
    changed_.notify_all();
}

void TWriteBehind::Write()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
        if (queue_.empty())
            return;
        std::string block = std::move(queue_.front());
        queue_.pop_front();
        // The block has left the queue but not yet reached the sink; Finish needs this flag to
        // wait for it.
        writing_ = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            sink_.Append(block);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        writing_ = false;
        block.clear();
        spare_.push_back(std::move(block));
        if (failure) {
            // Stays set, so each later Queue or Finish throws it again.
            failure_ = failure;
            queue_.clear();
        }
        changed_.notify_all();
    }
}

void TWriteBehind::Rewind()
{
    first_.clear();
    if (!thread_.joinable()) {
        sink_.Rewind();
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return (queue_.empty() && !writing_) || failure_; });
    if (failure_)
        std::rethrow_exception(failure_);
    sink_.Rewind();
}

// Leaves a started thread running; the destructor ends it.
void TWriteBehind::Finish()
{
    if (!thread_.joinable()) {
        if (!first_.empty())
            sink_.Give(first_);
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return (queue_.empty() && !writing_) || failure_; });
    if (failure_)
        std::rethrow_exception(failure_);
}

} // namespace vantrell
