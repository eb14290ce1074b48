// SPDX-License-Identifier: MIT
// Decrypt on any bytes: either the file is refused as no script page, or it is told as one layout and restored as
// that layout's own restore does; a classic page restores exactly as the position cut does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Check.h"
#include "Exception.h"
#include "LineList.h"
#include "LockedPage.h"
#include "ModernPage.h"
#include "PageFile.h"
#include "Reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file(reinterpret_cast<const char*>(data), size);
    const auto layout = vantrell::FindPageLayout(file);
    try {
        const std::string restored = vantrell::RestorePageBytes(file, "page");
        VANTRELL_FUZZ_CHECK(layout.has_value());
        if (*layout == vantrell::TPageLayout::Classic)
            VANTRELL_FUZZ_CHECK(restored == vantrell::reference::RestoredTextForm(file));
        else
            VANTRELL_FUZZ_CHECK(restored == *vantrell::RestoreModernPage(file));
    } catch (const vantrell::Exception& e) {
        // A locked page needs a password this target does not give.
        if (layout == vantrell::TPageLayout::Locked) {
            VANTRELL_FUZZ_CHECK(e.Message() == vantrell::NoPasswordMessage("page"));
            return 0;
        }
        VANTRELL_FUZZ_CHECK(!layout.has_value());
        VANTRELL_FUZZ_CHECK(e.Message() == vantrell::NotScriptPageMessage("page"));
    }
    return 0;
}
