// SPDX-License-Identifier: MIT
#include "RunSplit.h"

namespace vantrell {

void AppendEncodedText(std::string_view text, const TNMURL&, std::string& out)
{
    const std::size_t mark = out.size();
    const std::size_t size = TextEncodedSize(text);
    ReserveLarge(out, mark + size);
    out.resize(mark + size);
    out.resize(mark + TextEncodeTo(text, out.data() + mark));
}

// An escape that a high byte cuts short fails when the text is taken whole, so only a text with a failing escape
// is taken run by run, each failing run given back as it was.
void AppendDecodedText(std::string_view text, const TNMURL& codec, std::string& out)
{
    const std::size_t mark = out.size();
    ReserveLarge(out, mark + text.size());
    out.resize(mark + text.size());
    const TDecodeResult whole = PercentDecodeTo(text, out.data() + mark);
    if (whole.ok) {
        out.resize(mark + whole.written);
        return;
    }
    out.resize(mark);
    AppendDecodedText<TNMURL>(text, codec, out);
}

std::string EncodeText(std::string_view text, const TNMURL& codec)
{
    std::string out;
    AppendEncodedText(text, codec, out);
    return out;
}

std::string DecodeText(std::string_view text, const TNMURL& codec)
{
    std::string out;
    AppendDecodedText(text, codec, out);
    return out;
}

} // namespace vantrell
