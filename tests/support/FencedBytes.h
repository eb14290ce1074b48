// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace vantrell::testing {

// Page-granular memory from the system, with the page after `dataPages` pages made untouchable. One
// implementation file per platform. Throws std::bad_alloc or std::runtime_error.
std::size_t SystemPageSize();
char* MapFencedPages(std::size_t dataPages);
void UnmapFencedPages(char* base, std::size_t dataPages);

// Bytes whose last one sits right before a page that may not be touched: one byte read or written too far
// faults, with or without a sanitizer.
class TFencedBytes {
public:
    explicit TFencedBytes(std::size_t size)
        : size_(size), dataPages_((size + SystemPageSize() - 1) / SystemPageSize()), base_(MapFencedPages(dataPages_)),
          data_(base_ + dataPages_ * SystemPageSize() - size)
    {
    }
    explicit TFencedBytes(std::string_view bytes) : TFencedBytes(bytes.size())
    {
        std::copy(bytes.begin(), bytes.end(), data_);
    }
    ~TFencedBytes() { UnmapFencedPages(base_, dataPages_); }
    TFencedBytes(const TFencedBytes&) = delete;
    TFencedBytes& operator=(const TFencedBytes&) = delete;

    char* data() { return data_; }
    std::string_view view() const { return {data_, size_}; }

private:
    std::size_t size_;
    std::size_t dataPages_;
    char* base_;
    char* data_;
};

} // namespace vantrell::testing
