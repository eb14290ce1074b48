// SPDX-License-Identifier: MIT
// RestorePageFrom on any file's lines never fails and cuts the decoded text by position, as the reference does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Check.h"
#include "LineList.h"
#include "Reference.h"
#include "PageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file(reinterpret_cast<const char*>(data), size);
    const vantrell::TLineList restored = vantrell::RestorePageFrom(vantrell::SplitLines(file));
    const std::string& text = restored.TextForm();
    VANTRELL_FUZZ_CHECK(text == vantrell::reference::RestoredTextForm(file));
    VANTRELL_FUZZ_CHECK(vantrell::JoinLines(restored) == text);
    return 0;
}
