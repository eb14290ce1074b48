#include "RunSplit.h"

namespace vantrell {

// The program's codec reads nothing but its input, and its encoding of a run is the encodings of the run's bytes:
// the whole text goes to the text kernel in one call, with the same result as one call per run.
std::string EncodeText(std::string_view text, const TNMURL&)
{
    std::string out;
    const std::size_t size = TextEncodedSize(text);
    ReserveLarge(out, size);
    out.resize(size);
    out.resize(TextEncodeTo(text, out.data()));
    return out;
}

// A text whose escapes all decode when it is taken whole decodes as its runs do one by one (an escape that a high
// byte cuts short fails whole); only a text with a failing escape is taken run by run, each failing run given
// back as it was.
std::string DecodeText(std::string_view text, const TNMURL& codec)
{
    std::string out;
    ReserveLarge(out, text.size());
    out.resize(text.size());
    const TDecodeResult whole = PercentDecodeTo(text, out.data());
    if (whole.ok) {
        out.resize(whole.written);
        return out;
    }
    out.clear();
    AppendDecodedText(text, codec, out);
    return out;
}

} // namespace vantrell
