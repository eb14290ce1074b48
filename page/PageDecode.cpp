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

// The codec's rule for one low run, a byte at a time: it decodes unless it meets a malformed escape, a place past
// the run reading as NUL.
class TRunCheck {
public:
    bool Add(std::string_view bytes)
    {
        for (const char c : bytes)
            if (!Step(static_cast<unsigned char>(c)))
                return false;
        return true;
    }
    bool End() const { return due_ != 1; }

private:
    bool Step(unsigned char b)
    {
        const auto hex = [](unsigned char c) { return chars::IsHexDigit(static_cast<char>(c)); };
        if (due_ == 1) {
            if (!hex(b))
                return false;
            due_ = 2;
        } else if (due_ == 2) {
            if (b != 0 && !hex(b))
                return false;
            due_ = 0;
        } else if (b == '%') {
            due_ = 1;
        }
        return true;
    }
    int due_ = 0; // 1: the first digit of an escape comes next, 2: the second
};

// Whether the codec decodes the low run that starts at `from`, within bytes that end at `to` and are followed by
// `extra`.
bool LowRunDecodes(TByteSource& source, std::uint64_t from, std::uint64_t to, std::string_view extra,
                   std::size_t blockSize)
{
    TRunCheck check;
    const auto runOf = [](std::string_view bytes) {
        return bytes.substr(0, std::find_if(bytes.begin(), bytes.end(), chars::IsHigh) - bytes.begin());
    };
    // Most runs end within a few bytes: a small first read, growing only for a long run.
    TBlockReader reader(source, blockSize, from, to, 1024);
    for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next()) {
        const std::string_view run = runOf(block);
        if (!check.Add(run))
            return false;
        if (run.size() < block.size())
            return check.End();
    }
    const std::string_view run = runOf(extra);
    return check.Add(run) && check.End();
}

} // namespace

void DecodeRange(TByteSource& source, std::uint64_t from, std::uint64_t to, std::string_view extra,
                 std::size_t blockSize, const std::function<void(std::string_view decoded)>& emit, bool guess)
{
    // Guessing, a run that goes on is taken to decode and checked as it comes.
    TRunCheck goingOn;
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
        const std::size_t carried = carry.size(); // checked already, with the buffer before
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
            if (guess && goesOn == TRun::Decodes &&
                (!goingOn.Add(rest.substr(0, end).substr(std::min(carried, end))) || (runEnds && !goingOn.End())))
                throw TGuessFailed{};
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
            goingOn = {};
            if (guess ? goingOn.Add(run) : LowRunDecodes(source, base + offset, to, extra, blockSize)) {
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
