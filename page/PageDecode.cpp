// SPDX-License-Identifier: MIT
#include "PageDecode.h"

#include <algorithm>

#include "CharClass.h"
#include "NMURL.h"
#include "PageBlocks.h"
#include "PercentCodec.h"
#include "RunSplit.h"

namespace vantrell {
namespace {

// Whether the codec decodes the low run that starts at `from`, within bytes that end at `to` and are followed by
// `extra`, without meeting a malformed escape: the codec's own rule, where a place past the run reads as NUL.
bool LowRunDecodes(TByteSource& source, std::uint64_t from, std::uint64_t to, std::string_view extra,
                   std::size_t blockSize)
{
    int due = 0; // 1: the first digit of an escape comes next, 2: the second
    const auto step = [&due](unsigned char b) {
        constexpr auto hex = [](unsigned char c) { return chars::IsHexDigit(static_cast<char>(c)); };
        if (due == 1) {
            if (!hex(b))
                return false;
            due = 2;
        } else if (due == 2) {
            if (b != 0 && !hex(b))
                return false;
            due = 0;
        } else if (b == '%') {
            due = 1;
        }
        return true;
    };
    // Most runs end within a few bytes: a small first read, growing only for a long run.
    TBlockReader reader(source, blockSize, from, to, 1024);
    for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next()) {
        for (const char c : block) {
            if (IsHigh(c))
                return due != 1;
            if (!step(static_cast<unsigned char>(c)))
                return false;
        }
    }
    for (const char c : extra) {
        if (IsHigh(c))
            return due != 1;
        if (!step(static_cast<unsigned char>(c)))
            return false;
    }
    return due != 1;
}

} // namespace

void DecodeRange(TByteSource& source, std::uint64_t from, std::uint64_t to, std::string_view extra,
                 std::size_t blockSize, const std::function<void(std::string_view decoded)>& emit)
{
    enum class TRun { None, Decodes, Fails };
    const TNMURL codec;
    TRun goesOn = TRun::None; // the low run at the end of the last buffer goes on into this one
    std::string buffer;
    std::string carry;
    std::string decoded;
    std::uint64_t at = from;
    bool atEnd = false;
    // Decodes the part of a run that decodes whole; a part cut before its end keeps an escape cut in two.
    const auto decodePart = [&](std::string_view part, bool runEnds, std::string& out) {
        std::size_t cut = part.size();
        if (!runEnds) {
            if (cut >= 1 && part[cut - 1] == '%')
                cut -= 1;
            else if (cut >= 2 && part[cut - 2] == '%')
                cut -= 2;
        }
        codec.AppendDecoded(part.substr(0, cut), out);
        // A new string, not assign(): GCC's overlap check misjudges a view into `buffer` here (at most two bytes).
        carry = std::string(part.substr(cut));
    };
    while (!atEnd) {
        const std::uint64_t base = at - carry.size();
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, to - at));
        buffer.assign(carry);
        carry.clear();
        buffer.resize(buffer.size() + want);
        const std::size_t got = want == 0 ? 0 : source.ReadAt(at, buffer.data() + buffer.size() - want, want);
        buffer.resize(buffer.size() - (want - got));
        at += got;
        atEnd = at >= to || got < want;
        if (atEnd)
            buffer.append(extra);
        decoded.clear();
        std::string_view rest = buffer;
        if (goesOn != TRun::None) {
            std::size_t end = 0;
            while (end < rest.size() && !IsHigh(rest[end]))
                ++end;
            const bool runEnds = end < rest.size() || atEnd;
            if (goesOn == TRun::Fails)
                decoded.append(rest.substr(0, end));
            else
                decodePart(rest.substr(0, end), runEnds, decoded);
            if (runEnds)
                goesOn = TRun::None;
            rest.remove_prefix(end);
        }
        // Whole runs in one codec call where all of them decode (see DecodeText); a low run that goes on into
        // the next block stays out of it.
        std::size_t whole = rest.size();
        if (!atEnd)
            while (whole > 0 && !IsHigh(rest[whole - 1]))
                --whole;
        if (whole > 0) {
            const std::size_t mark = decoded.size();
            decoded.resize(mark + whole);
            const TDecodeResult result = PercentDecodeTo(rest.substr(0, whole), decoded.data() + mark);
            decoded.resize(result.ok ? mark + result.written : mark);
            if (result.ok)
                rest.remove_prefix(whole);
        }
        ForEachRun(rest, decoded, [&](std::string_view run, std::string& out) {
            const auto offset = static_cast<std::size_t>(run.data() - buffer.data());
            if (offset + run.size() < buffer.size() || atEnd) {
                codec.AppendDecoded(run, out);
                return;
            }
            if (LowRunDecodes(source, base + offset, to, extra, blockSize)) {
                goesOn = TRun::Decodes;
                decodePart(run, false, out);
            } else {
                goesOn = TRun::Fails;
                out.append(run);
            }
        });
        emit(std::string_view(decoded));
    }
}

} // namespace vantrell
