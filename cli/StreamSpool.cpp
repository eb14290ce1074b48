// SPDX-License-Identifier: MIT
#include "StreamSpool.h"

namespace vantrell::cli {
namespace {

class TMemory final : public TByteSource, public TByteSink {
public:
    void Append(std::string_view data) override { bytes_.append(data); }
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override
    {
        return TViewSource(bytes_).ReadAt(offset, buffer, size);
    }

private:
    std::string bytes_;
};

} // namespace

TStreamSpool MemoryStreamSpool()
{
    TStreamSpool spool;
    auto memory = std::make_unique<TMemory>();
    spool.sink = memory.get();
    spool.source = std::move(memory);
    return spool;
}

} // namespace vantrell::cli
