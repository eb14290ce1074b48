// SPDX-License-Identifier: MIT
// The streamed page operations with a block size, layout and fallback set drawn from the input, against the
// whole-buffer operations they replace: the same bytes or the same refusal, encrypt and decrypt.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Check.h"
#include "Exception.h"
#include "PageStream.h"
#include "SizelessSource.h"
#include "WholePageReference.h"

namespace {

// Turns a run into one string, its bytes or its refusal message, so two ways of doing the work
// compare with a single ==. The prefixes keep a page that happens to spell a message from matching
// a refusal. An exception that is not a vantrell::Exception passes through and ends the run.
template <class Make>
std::string Outcome(Make make)
{
    try {
        return "bytes:" + make();
    } catch (const vantrell::Exception& failure) {
        return "refused:" + failure.Message();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vantrell;
    if (size < 3)
        return 0;
    const std::size_t block = 1 + ((std::size_t{data[0]} << 8 | data[1]) % 300);
    const TPageLayout layout = (data[2] & 1) != 0 ? TPageLayout::Modern : TPageLayout::Classic;
    const TDoubleByteSet fallback = (data[2] & 2) != 0 ? TDoubleByteSet::Gbk : TDoubleByteSet::None;
    // A name a browser reads as XML gives the modern page its XML wrapper, as does a file that looks like XHTML.
    const std::string name = (data[2] & 8) != 0 ? "f.xhtml" : "f";
    const std::string file(reinterpret_cast<const char*>(data) + 3, size - 3);

    const auto streamMake = [&](const std::string& bytes) {
        TViewSource source(bytes);
        std::string page;
        TStringSink sink(page);
        MakePageStream(source, sink, name, {.layout = layout, .fallback = fallback, .blockSize = block, .watch = {}});
        return page;
    };
    // A source that cannot tell its size takes decrypt's two-pass way.
    const bool sized = (data[2] & 4) != 0;
    const auto streamRestore = [&](const std::string& bytes) {
        TViewSource view(bytes);
        TSizelessSource sizeless(bytes);
        std::string restored;
        TStringSink sink(restored);
        RestorePageStream(sized ? static_cast<TByteSource&>(view) : sizeless, sink, "f", block);
        return restored;
    };

    const std::string page = Outcome([&] { return reference::MakePageBytes(file, layout, name, fallback); });
    VANTRELL_FUZZ_CHECK(Outcome([&] { return streamMake(file); }) == page);
    if (page.starts_with("bytes:")) {
        const std::string bytes = page.substr(6);
        VANTRELL_FUZZ_CHECK(Outcome([&] { return streamRestore(bytes); }) ==
                            Outcome([&] { return reference::RestorePageBytes(bytes, "f"); }));
    }
    VANTRELL_FUZZ_CHECK(Outcome([&] { return streamRestore(file); }) ==
                        Outcome([&] { return reference::RestorePageBytes(file, "f"); }));
    return 0;
}
