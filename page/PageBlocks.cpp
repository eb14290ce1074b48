// SPDX-License-Identifier: MIT
#include "PageBlocks.h"

#include "PageHead.h"

namespace vantrell {
namespace {

// What a browser's prescan reads for a declaration, and the byte-order mark in front of it.
constexpr std::size_t kHeadBytes = 1024 + 3;

bool WholeIsUtf8(TByteSource& source, std::size_t blockSize)
{
    TBlockReader reader(source, blockSize);
    TUtf8Check check;
    for (std::string_view block = reader.Next(); !block.empty() && !check.Failed(); block = reader.Next())
        check.Add(block);
    return check.Valid();
}

} // namespace

std::string ReadPageHead(TByteSource& source)
{
    // At least kHeadBytes, more while the DOCTYPE head is not settled, fewer only at the source's end.
    std::string head;
    std::size_t want = kHeadBytes;
    for (;;) {
        const std::size_t had = head.size();
        head.resize(had + want);
        const std::size_t got = source.ReadAt(had, head.data() + had, want);
        head.resize(had + got);
        if (got < want)
            return head;
        std::string_view text = head;
        if (text.starts_with(kByteOrderMark))
            text.remove_prefix(kByteOrderMark.size());
        if (DoctypeHeadSettled(text))
            return head;
        want = std::max<std::size_t>(want, 1 << 16);
    }
}

TPageCharset CharsetOf(TByteSource& source, std::string_view head, TDoubleByteSet fallback, std::size_t blockSize)
{
    return FindPageCharset(head, [&] { return WholeIsUtf8(source, blockSize); }, fallback);
}

} // namespace vantrell
