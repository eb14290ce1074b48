// SPDX-License-Identifier: MIT
#include "SmallPages.h"

#include <cstdint>

#include "BenchFiles.h"

namespace vantrell::bench {

const std::vector<std::string>& SmallPages()
{
    static const std::vector<std::string> paths = [] {
        const std::string& corpus = Corpus("gb2312");
        const std::string dir = ScratchDir();
        std::vector<std::string> p;
        std::uint64_t state = 0x9E3779B97F4A7C15ULL;  // a fixed walk through the corpus
        for (int i = 0; i < SmallPageCount; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            // The remainder is at most 3071, so sizes run from 1024 to 4095 bytes.
            const std::size_t size = 1024 + (state >> 33) % 3072;
            // Leaves room for a full page; the corpus must be longer than 4095 bytes.
            const std::size_t at = (state >> 17) % (corpus.size() - size);
            p.push_back(dir + "/page" + std::to_string(i) + ".htm");
            WriteFile(p.back(), corpus.substr(at, size));
        }
        return p;
    }();
    return paths;
}

} // namespace vantrell::bench
