#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "LargeBuffer.h"
#include "NMURL.h"
#include "PercentCodec.h"

namespace vantrell {

// Bytes up to 126 form low runs, which go through the codec; bytes from 127 up form high runs, which stay raw.
// The codec type needs AppendEncoded/AppendDecoded as on TNMURL; templates let tests watch the calls.

namespace runsplit_detail {

constexpr bool IsHigh(char c) noexcept { return static_cast<unsigned char>(c) > 126; }

// Exact size of a well-formed encoding: high bytes stay one byte, where PercentEncodedSize counts an escape.
inline std::size_t EncodedTextSize(std::string_view text) noexcept
{
    return TextEncodedSize(text);
}

template <class Step>
void ForEachRun(std::string_view text, std::string& out, Step lowRun)
{
    // Runs alternate, so only the first one's kind needs looking at.
    bool high = !text.empty() && IsHigh(text.front());
    for (std::size_t pos = 0; pos < text.size(); high = !high) {
        const std::string_view run = text.substr(pos, SameSideLength(text.substr(pos), high));
        if (high)
            out.append(run);
        else
            lowRun(run, out);
        pos += run.size();
    }
}

} // namespace runsplit_detail

// Appends the encoding of `text` to `out`, growing `out` once; `text` must not view into `out`.
template <class Codec>
void AppendEncodedText(std::string_view text, const Codec& codec, std::string& out)
{
    ReserveLarge(out, out.size() + runsplit_detail::EncodedTextSize(text));
    runsplit_detail::ForEachRun(text, out,
                                [&codec](std::string_view run, std::string& o) { codec.AppendEncoded(run, o); });
}

// Decoding never grows a text, and a run that fails to decode comes back as it was.
template <class Codec>
void AppendDecodedText(std::string_view text, const Codec& codec, std::string& out)
{
    ReserveLarge(out, out.size() + text.size());
    runsplit_detail::ForEachRun(text, out,
                                [&codec](std::string_view run, std::string& o) { codec.AppendDecoded(run, o); });
}

template <class Codec>
std::string EncodeText(std::string_view text, const Codec& codec)
{
    std::string out;
    AppendEncodedText(text, codec, out);
    return out;
}

template <class Codec>
std::string DecodeText(std::string_view text, const Codec& codec)
{
    std::string out;
    AppendDecodedText(text, codec, out);
    return out;
}

// The program's codec, compiled once in RunSplit.cpp.
std::string EncodeText(std::string_view text, const TNMURL& codec);
std::string DecodeText(std::string_view text, const TNMURL& codec);

} // namespace vantrell
