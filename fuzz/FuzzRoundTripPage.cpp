// SPDX-License-Identifier: MIT
// A page made from any file restores to that file's text form, and the page itself keeps its one-line layout.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Check.h"
#include "LineList.h"
#include "PageFile.h"
#include "Reference.h"
#include "ScriptPage.h"

namespace {

bool BodyIsClean(std::string_view body)
{
    return body.find_first_of(std::string_view("\"\\+\r\n\0", 6)) == std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file(reinterpret_cast<const char*>(data), size);
    const std::string expected = vantrell::reference::TextForm(file);

    const vantrell::TLineList page = vantrell::MakeScriptPageFrom(vantrell::SplitLines(file));
    VANTRELL_FUZZ_CHECK(page.Count() == 1);
    const std::string_view line = page.Line(0);
    VANTRELL_FUZZ_CHECK(line.starts_with(vantrell::PagePrefix));
    VANTRELL_FUZZ_CHECK(line.ends_with(vantrell::PageSuffix));
    VANTRELL_FUZZ_CHECK(line.size() >= vantrell::PagePrefix.size() + vantrell::PageSuffix.size());
    VANTRELL_FUZZ_CHECK(BodyIsClean(line.substr(vantrell::PagePrefix.size(),
                                                line.size() - vantrell::PagePrefix.size() -
                                                    vantrell::PageSuffix.size())));

    // Through the saved bytes, as Decrypt would read the file back.
    const vantrell::TLineList restored = vantrell::RestorePageFrom(vantrell::SplitLines(page.TextForm()));
    VANTRELL_FUZZ_CHECK(restored.TextForm() == expected);
    return 0;
}
