// SPDX-License-Identifier: MIT
#pragma once

// The page stream's plumbing, shared by the layouts: blocks read from a source, a page handed on a block at a
// time, and the page's first bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ByteStream.h"
#include "PageCharset.h"

namespace vantrell {

inline constexpr std::string_view kLineEnd = "\r\n";

// Thrown inside a page operation's pass when what it guessed of its input proves wrong, to make the output again
// without the guess.
struct TGuessFailed {};
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The length of the line end that closes `bytes`: CR LF, a lone CR or LF, or none. A page is written with CR LF,
// but an editor or git may make it LF, drop it or add one where it was dropped.
inline std::size_t TrailingLineEnd(std::string_view bytes)
{
    if (bytes.ends_with(kLineEnd))
        return 2;
    return bytes.ends_with('\r') || bytes.ends_with('\n') ? 1 : 0;
}

// Reads a source front to back in blocks of one buffer. The buffer starts small and grows to the block size as
// the source goes on, so a small file costs no big buffer.
class TBlockReader {
public:
    static constexpr std::size_t kFirstBuffer = std::size_t{64} << 10;

    TBlockReader(TByteSource& source, std::size_t blockSize, std::uint64_t from = 0,
                 std::uint64_t to = std::numeric_limits<std::uint64_t>::max(), std::size_t firstBuffer = kFirstBuffer)
        : source_(source), size_(blockSize), offset_(from), to_(to)
    {
        capacity_ = static_cast<std::size_t>(std::min<std::uint64_t>({blockSize, to - from, firstBuffer}));
        buffer_.reset(new char[std::max<std::size_t>(capacity_, 1)]);
    }
    // The next block; empty at the end.
    std::string_view Next()
    {
        if (offset_ >= to_)
            return {};
        if (grow_) {
            capacity_ = std::min(size_, 4 * capacity_);
            buffer_.reset(new char[capacity_]);
            grow_ = false;
        }
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity_, to_ - offset_));
        const std::size_t got = source_.ReadAt(offset_, buffer_.get(), want);
        offset_ += got;
        if (got < want)
            to_ = offset_;
        grow_ = got == capacity_ && capacity_ < size_;
        return {buffer_.get(), got};
    }

private:
    TByteSource& source_;
    std::size_t size_;
    std::size_t capacity_;
    bool grow_ = false;
    std::unique_ptr<char[]> buffer_;
    std::uint64_t offset_;
    std::uint64_t to_;
};

// A source whose first bytes are read once and kept, as many as a first block holds: a small file, then held
// whole, serves every pass of a page operation (its head, the character set's look, the page) from one read.
class TFrontCache final : public TByteSource {
public:
    // Left unfilled until read: zeroing it first cost a pass over 64 KiB for every small page.
    explicit TFrontCache(TByteSource& source)
        : source_(source), front_(new char[TBlockReader::kFirstBuffer]),
          size_(source.ReadAt(0, front_.get(), TBlockReader::kFirstBuffer)), whole_(size_ < TBlockReader::kFirstBuffer)
    {
    }
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override
    {
        // The parts of a read that are kept come from the front and the tail, the rest from the source: no byte is
        // read twice.
        const std::size_t n =
            offset >= size_ ? 0 : std::min<std::size_t>(size, size_ - static_cast<std::size_t>(offset));
        if (n > 0)
            std::memcpy(buffer, front_.get() + offset, n);
        if (whole_ || n == size)
            return n;
        offset += n;
        buffer += n;
        size -= n;
        if (tail_.empty() || offset + size <= tailAt_)
            return n + source_.ReadAt(offset, buffer, size);
        std::size_t got = 0;
        if (offset < tailAt_) {
            const auto before = static_cast<std::size_t>(tailAt_ - offset);
            got = source_.ReadAt(offset, buffer, before);
            if (got < before)
                return n + got;
        }
        const std::uint64_t from = offset + got;
        if (from < tailAt_ + tail_.size()) {
            const std::size_t k = std::min<std::size_t>(size - got, static_cast<std::size_t>(tailAt_ + tail_.size() - from));
            std::memcpy(buffer + got, tail_.data() + (from - tailAt_), k);
            got += k;
        }
        return n + got;
    }
    // The source's last `count` bytes (fewer in a smaller source), read once and kept; nothing where the source
    // cannot tell its size.
    std::optional<std::string_view> Tail(std::size_t count)
    {
        const std::optional<std::uint64_t> size = Size();
        if (!size)
            return std::nullopt;
        count = static_cast<std::size_t>(std::min<std::uint64_t>(count, *size));
        if (tail_.size() < count || tailAt_ + tail_.size() != *size) {
            std::string tail(count, '\0');
            if (ReadAt(*size - count, tail.data(), count) != count)
                return std::nullopt; // the source is shorter than it said
            tail_ = std::move(tail);
            tailAt_ = *size - count;
        }
        return std::string_view(tail_).substr(tail_.size() - std::min(count, tail_.size()));
    }
    // The cached first bytes; the whole source when Whole().
    std::string_view Front() const { return {front_.get(), size_}; }
    bool Whole() const { return whole_; }
    std::optional<std::uint64_t> Size() override
    {
        return whole_ ? std::optional<std::uint64_t>(size_) : source_.Size();
    }

private:
    TByteSource& source_;
    std::unique_ptr<char[]> front_;
    std::size_t size_;
    bool whole_;
    std::string tail_;
    std::uint64_t tailAt_ = 0;
};

// The page as it is made, handed on a block at a time.
class TPageOut {
public:
    TPageOut(TByteSink& sink, std::size_t blockSize) : sink_(sink), limit_(blockSize) {}
    std::string& Bytes() { return bytes_; }
    void Pass()
    {
        if (bytes_.size() >= limit_)
            Flush();
    }
    void Flush()
    {
        if (!bytes_.empty()) {
            sink_.Give(bytes_);
            given_ = true;
        }
    }
    bool Rewindable() const { return sink_.Rewindable(); }
    // Drops the page made so far, to be made again.
    void Rewind()
    {
        bytes_.clear();
        if (given_)
            sink_.Rewind();
        given_ = false;
    }

private:
    TByteSink& sink_;
    bool given_ = false;
    std::size_t limit_;
    std::string bytes_;
};

// Runs `pass(true)`, a pass that may guess, where `out` can start again, and `pass(false)` where it cannot or where
// the guess fails.
template <class Pass>
void WithGuess(TPageOut& out, Pass pass)
{
    if (out.Rewindable()) {
        try {
            pass(true);
            return;
        } catch (const TGuessFailed&) {
            out.Rewind();
        }
    }
    pass(false);
}

// The first bytes of a file that decide its page: what a browser's prescan reads for a declaration (and a
// byte-order mark in front of it), and more while the DOCTYPE head could still change.
std::string ReadPageHead(TByteSource& source);

// The file's character set from its head, the whole file read only when the head leaves it open.
TPageCharset CharsetOf(TByteSource& source, std::string_view head, TDoubleByteSet fallback, std::size_t blockSize);

} // namespace vantrell
