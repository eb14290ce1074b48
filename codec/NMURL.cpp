// SPDX-License-Identifier: MIT
#include "NMURL.h"

#include "Exception.h"
#include "LargeBuffer.h"
#include "PercentCodec.h"

namespace vantrell {
namespace {

constexpr const char* kEncodeOperation = "Error during encode";
constexpr const char* kDecodeOperation = "Error during decode";

// The message names the escape as the hexadecimal number that was taken; a place past the end reads as NUL,
// which stays in the (counted) message.
std::string MalformedEscapeMessage(std::string_view run, std::size_t percentAt)
{
    const char e1 = percentAt + 1 < run.size() ? run[percentAt + 1] : '\0';
    const char e2 = percentAt + 2 < run.size() ? run[percentAt + 2] : '\0';
    std::string message = "'$";
    message += e1;
    message += e2;
    message += "' is not a valid integer value";
    return message;
}

} // namespace

std::string TNMURL::Encode() const
{
    std::string out;
    AppendEncoded(InputString, out);
    return out;
}

std::string TNMURL::Decode() const
{
    std::string out;
    AppendDecoded(InputString, out);
    return out;
}

void TNMURL::AppendEncoded(std::string_view run, std::string& out) const
{
    const std::size_t mark = out.size();
    try {
        // Where room for the longest encoding is there already (a transcoder's result, sized for the whole text),
        // writing into it and trimming after costs less than a first pass that sizes the run exactly.
        if (out.capacity() - mark >= 3 * run.size()) {
            out.resize(mark + 3 * run.size());
            out.resize(mark + PercentEncodeTo(run, out.data() + mark));
        } else {
            const std::size_t size = mark + PercentEncodedSize(run);
            ReserveLarge(out, size);
            out.resize(size);
            PercentEncodeTo(run, out.data() + mark);
        }
    } catch (const Exception& e) {
        // Nothing in the byte rules throws this today; the guard is kept so that a future failure of the
        // program's own type is absorbed the same way as in Decode.
        GiveBackInput(run, out, mark, kEncodeOperation, e.Message());
    }
}

void TNMURL::AppendDecoded(std::string_view run, std::string& out) const
{
    const std::size_t mark = out.size();
    ReserveLarge(out, mark + run.size());
    out.resize(mark + run.size());
    const TDecodeResult result = PercentDecodeTo(run, out.data() + mark);
    if (result.ok) {
        out.resize(mark + result.written);
        return;
    }
    // A malformed escape is the program's own failure; handled here without throwing, to the same effect.
    GiveBackInput(run, out, mark, kDecodeOperation, MalformedEscapeMessage(run, result.failAt));
}

void TNMURL::GiveBackInput(std::string_view run, std::string& out, std::size_t mark, const char* operation,
                           const std::string& message) const
{
    // The result is settled before the handler runs: a handler that reaches this codec by some other way and
    // changes InputString must not change what this read gives back.
    out.resize(mark);
    out.append(run);
    if (!OnError)
        return;
    try {
        OnError(*this, operation, message);
    } catch (...) {
        out.resize(mark);
        throw;
    }
}

} // namespace vantrell
