// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "CharClass.h"
#include "LargeBuffer.h"
#include "NMURL.h"
#include "PercentCodec.h"

namespace vantrell {

// Bytes up to 126 form low runs, which go through the codec; bytes from 127 up form high runs, which stay raw.
// The codec type needs AppendEncoded/AppendDecoded as on TNMURL; templates let tests watch the calls.

using chars::IsHigh;

// Exact size of a well-formed encoding: high bytes stay one byte, where PercentEncodedSize counts an escape.
inline std::size_t EncodedTextSize(std::string_view text) noexcept
{
    return TextEncodedSize(text);
}

// Bytes whose sides are looked up in one go: a few thousand keep the bits on the stack and in the cache.
inline constexpr std::size_t kRunWindow = 4096;

// The run walk under both transcoder directions, for callers that build their own output around the runs (the
// script page writes its body with it). Visits the runs of `text` in order: a high run is appended to `out` as it
// is, a low run is handed to `lowRun(run, out)`, which appends whatever it makes of it. An empty text visits
// nothing. Run ends come from words of high-byte bits rather than a scan per run, so short runs cost no call each
// and few mispredicted branches.
template <class Step>
void ForEachRun(std::string_view text, std::string& out, Step lowRun)
{
    if (text.empty())
        return;
    // Runs alternate, so only the first one's kind needs looking at.
    bool high = IsHigh(text.front());
    std::size_t start = 0;
    const auto endRun = [&](std::size_t end) {
        const std::string_view run = text.substr(start, end - start);
        if (high)
            out.append(run);
        else
            lowRun(run, out);
        start = end;
        high = !high;
    };
    std::uint64_t bits[kRunWindow / 64];
    std::uint64_t before = high ? 1 : 0; // the side of the byte before the word in hand, as its bit
    for (std::size_t window = 0; window < text.size(); window += kRunWindow) {
        const std::size_t size = std::min(kRunWindow, text.size() - window);
        HighByteBits(text.substr(window, size), bits);
        for (std::size_t k = 0; 64 * k < size; ++k) {
            // A set bit marks a byte on the other side from the one before it: the first byte of a run.
            std::uint64_t starts = bits[k] ^ (bits[k] << 1 | before);
            before = bits[k] >> 63;
            if (size - 64 * k < 64)
                starts &= (std::uint64_t{1} << (size - 64 * k)) - 1;
            for (; starts != 0; starts &= starts - 1)
                endRun(window + 64 * k + static_cast<std::size_t>(std::countr_zero(starts)));
        }
    }
    endRun(text.size());
}


// Appends the encoding of `text` to `out`, growing `out` once; `text` must not view into `out`.
template <class Codec>
void AppendEncodedText(std::string_view text, const Codec& codec, std::string& out)
{
    ReserveLarge(out, out.size() + EncodedTextSize(text));
    ForEachRun(text, out,
                                [&codec](std::string_view run, std::string& o) { codec.AppendEncoded(run, o); });
}

// Decoding never grows a text, and a run that fails to decode comes back as it was.
template <class Codec>
void AppendDecodedText(std::string_view text, const Codec& codec, std::string& out)
{
    ReserveLarge(out, out.size() + text.size());
    ForEachRun(text, out,
                                [&codec](std::string_view run, std::string& o) { codec.AppendDecoded(run, o); });
}

template <class Codec>
std::string EncodeText(std::string_view text, const Codec& codec)
{
    std::string out;
    AppendEncodedText<Codec>(text, codec, out);
    return out;
}

template <class Codec>
std::string DecodeText(std::string_view text, const Codec& codec)
{
    std::string out;
    AppendDecodedText<Codec>(text, codec, out);
    return out;
}

// The program's codec, compiled once in RunSplit.cpp. It reads nothing but its input, so it is handed whole
// stretches of runs at a time where the result is the same as one call per run: its encoding of a run is the
// encodings of the run's bytes, and a stretch whose escapes all decode taken whole decodes as its runs do.
void AppendEncodedText(std::string_view text, const TNMURL& codec, std::string& out);
void AppendDecodedText(std::string_view text, const TNMURL& codec, std::string& out);
std::string EncodeText(std::string_view text, const TNMURL& codec);
std::string DecodeText(std::string_view text, const TNMURL& codec);

} // namespace vantrell
