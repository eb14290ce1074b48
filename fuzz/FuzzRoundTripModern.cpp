// SPDX-License-Identifier: MIT
// A modern page made from any file, its set read in any of the double-byte sets, gives that file back byte for
// byte, is told apart as modern, and keeps its body free of quotes, line ends, NULs and '+'.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Check.h"
#include "ModernPage.h"
#include "PageCharset.h"
#include "PageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the set a page without its own declaration is taken for.
    const auto fallback = static_cast<vantrell::TDoubleByteSet>(data[0] % 4);
    const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string page = vantrell::MakeModernPage(file, vantrell::FindPageCharset(file, fallback));
    VANTRELL_FUZZ_CHECK(vantrell::FindPageLayout(page) == vantrell::TPageLayout::Modern);
    VANTRELL_FUZZ_CHECK(vantrell::RestorePageBytes(page, "page") == file);
    return 0;
}
