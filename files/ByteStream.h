// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace vantrell {

// Where a streamed page operation reads from: any place by position, so a pass may look ahead or read again.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    // Up to `size` bytes from `offset`; fewer only at the end.
    virtual std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
    // The size, where the source can tell it without reading; it may choose a faster way, never other bytes.
    virtual std::optional<std::uint64_t> Size() { return std::nullopt; }
};

// Where a streamed page operation writes to, in order.
class TByteSink {
public:
    virtual ~TByteSink() = default;
    virtual void Append(std::string_view data) = 0;
    // Append, where the sink may take the bytes' buffer and leave another in its place; `bytes` is empty after.
    virtual void Give(std::string& bytes)
    {
        Append(bytes);
        bytes.clear();
    }
    // Whether Rewind works. A page operation that guessed what decides its first bytes writes on, and where the
    // guess proves wrong starts its output again; a sink that cannot has the page's input read twice instead.
    virtual bool Rewindable() const { return false; }
    // Drops everything appended so far, as if nothing had been. Only where Rewindable.
    virtual void Rewind() {}
};

// Calls `visit` with each block of `source` from its start, `blockSize` bytes at a time, the last one shorter.
template <class Visit>
void ForEachBlock(TByteSource& source, std::size_t blockSize, Visit visit)
{
    std::string block(blockSize, '\0');
    for (std::uint64_t at = 0;;) {
        const std::size_t got = source.ReadAt(at, block.data(), block.size());
        if (got > 0)
            visit(std::string_view(block).substr(0, got));
        at += got;
        if (got < block.size())
            return;
    }
}

class TViewSource final : public TByteSource {
public:
    explicit TViewSource(std::string_view bytes) : bytes_(bytes) {}
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override
    {
        if (offset >= bytes_.size())
            return 0;
        const std::size_t n = std::min<std::size_t>(size, bytes_.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer, bytes_.data() + offset, n);
        return n;
    }
    std::optional<std::uint64_t> Size() override { return bytes_.size(); }

private:
    std::string_view bytes_;
};

class TStringSink final : public TByteSink {
public:
    explicit TStringSink(std::string& out) : out_(out), start_(out.size()) {}
    void Append(std::string_view data) override { out_.append(data); }
    bool Rewindable() const override { return true; }
    void Rewind() override { out_.resize(start_); }

private:
    std::string& out_;
    std::size_t start_;
};

} // namespace vantrell
