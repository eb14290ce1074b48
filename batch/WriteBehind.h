// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ByteStream.h"

namespace vantrell {

// Hands what is written to it on to `sink` from a thread of its own, so a page is made while its earlier blocks
// are being written: the two halves of the work then take two processors. A page of one block never starts the
// thread. What the sink throws comes out of the next Append, Give or Finish.
class TWriteBehind final : public TByteSink {
public:
    explicit TWriteBehind(TByteSink& sink);
    ~TWriteBehind() override; // what is not yet written is dropped
    TWriteBehind(const TWriteBehind&) = delete;
    TWriteBehind& operator=(const TWriteBehind&) = delete;

    void Append(std::string_view data) override;
    void Give(std::string& bytes) override;
    bool Rewindable() const override { return sink_.Rewindable(); }
    // Waits for what is on its way, then rewinds the sink.
    void Rewind() override;
    // Returns once everything is in the sink.
    void Finish();

private:
    void Queue(std::string& bytes);
    void Write();

    static constexpr std::size_t kWaiting = 4; // blocks held at most, so memory stays bounded
    TByteSink& sink_;
    std::string first_; // the first block, held until a second shows the thread is worth it
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;
    std::vector<std::string> spare_;
    bool writing_ = false; // the thread has a block in hand
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

} // namespace vantrell
