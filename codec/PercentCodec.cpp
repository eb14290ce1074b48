// SPDX-License-Identifier: MIT
#include "PercentCodec.h"
#include "PercentCodec_Kernels.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

#include "CharClass.h"

namespace vantrell {
namespace {

// Turns bytes into percent-encoded form and back: letters and digits pass, a space becomes '+',
// other bytes become '%' and two hex digits, and the text variants also leave bytes from 127 up
// raw. The scalar routines are gathered in one table of functions, and the public functions
// forward through whichever table is active, picked on first use unless one was forced. Writers
// get no capacity, so the caller must make room beforehand.
constexpr bool PassesUnchanged(unsigned char c) { return chars::IsLetterOrDigit(static_cast<char>(c)); }

// Must agree with what ScalarEncodeAnyTo<false> writes, because callers size their buffer from it:
// "a b&" counts 1 + 1 + 1 + 3 = 6, for "a+b%26".
constexpr auto kEncodedWidth = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = (PassesUnchanged(static_cast<unsigned char>(c)) || c == ' ') ? 1 : 3;
    return t;
}();


constexpr std::string_view kUpperHex = chars::UpperHexDigits;

constexpr bool IsHigh(unsigned char c) { return chars::IsHigh(static_cast<char>(c)); }

std::size_t ScalarEncodedSize(std::string_view in) noexcept
{
    std::size_t size = 0;
    for (unsigned char c : in)
        size += kEncodedWidth[c];
    return size;
}

// `Text` changes only bytes from 127 up: 0x7F is copied as it is when true and becomes "%7F" when
// false.
template <bool Text>
std::size_t ScalarEncodeAnyTo(std::string_view in, char* out) noexcept
{
    char* p = out;
    for (unsigned char c : in) {
        if (PassesUnchanged(c) || (Text && IsHigh(c))) {
            *p++ = static_cast<char>(c);
        } else if (c == ' ') {
            *p++ = '+';
        } else {
            p[0] = '%';
            p[1] = kUpperHex[c >> 4];
            p[2] = kUpperHex[c & 15];
            p += 3;
        }
    }
    return static_cast<std::size_t>(p - out);
}

std::size_t ScalarEncodeTo(std::string_view in, char* out) noexcept
{
    return ScalarEncodeAnyTo<false>(in, out);
}

std::size_t ScalarTextEncodeTo(std::string_view in, char* out) noexcept
{
    return ScalarEncodeAnyTo<true>(in, out);
}

// Each step writes one byte and consumes at least one, so `in.size()` bytes of room suffice. On
// failure `failAt` is the index of the '%', and whatever was already written to `out` must be
// discarded.
TDecodeResult ScalarDecodeTo(std::string_view in, char* out) noexcept
{
    const std::size_t n = in.size();
    char* p = out;
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        if (c == '+') {
            *p++ = ' ';
            ++i;
        } else if (c == '%') {
            // A place past the end reads as NUL; a NUL second digit leaves the one-digit value of the first.
            const unsigned char e1 = i + 1 < n ? static_cast<unsigned char>(in[i + 1]) : 0;
            const unsigned char e2 = i + 2 < n ? static_cast<unsigned char>(in[i + 2]) : 0;
            const int v1 = chars::HexValue(static_cast<char>(e1));
            if (v1 < 0)
                return {false, 0, i};
            int value = v1;
            // "%41" gives 4 * 16 + 1 = 65, 'A'; "%4" at the end gives byte 4; "%4G" fails.
            if (e2 != 0) {
                const int v2 = chars::HexValue(static_cast<char>(e2));
                if (v2 < 0)
                    return {false, 0, i};
                value = v1 * 16 + v2;
            }
            *p++ = static_cast<char>(value);
            // May step past `n` after a shortened escape: "%4" alone moves `i` from 0 to 3 with
            // `n` at 2, so the loop must test `<`, not `!=`.
            i += 3;
        } else {
            *p++ = static_cast<char>(c);
            ++i;
        }
    }
    return {true, static_cast<std::size_t>(p - out), 0};
}

std::size_t ScalarTextEncodedSize(std::string_view in) noexcept
{
    std::size_t size = 0;
    for (unsigned char c : in)
        size += IsHigh(c) ? 1 : kEncodedWidth[c];
    return size;
}

// Bit j of word k stands for byte 64 * k + j, so `bits` needs the size divided by 64, rounded up.
// For 70 bytes that is two words, the second with bits 6 and up zero.
void ScalarHighByteBits(std::string_view in, std::uint64_t* bits) noexcept
{
    for (std::size_t k = 0; 64 * k < in.size(); ++k) {
        std::uint64_t word = 0;
        for (std::size_t j = 0; j < 64 && 64 * k + j < in.size(); ++j)
            word |= std::uint64_t{IsHigh(static_cast<unsigned char>(in[64 * k + j]))} << j;
        bits[k] = word;
    }
}

// Null until the first call picks the fastest runnable set.
std::atomic<const TPercentKernels*> activeKernels{nullptr};

const TPercentKernels& Active() noexcept
{
    const TPercentKernels* k = activeKernels.load(std::memory_order_acquire);
    if (k == nullptr) {
        k = RunnablePercentKernels().front();
        activeKernels.store(k, std::memory_order_release);
    }
    return *k;
}

} // namespace

// The order matters: the two encoders share a signature, as do the two sizers, so a swap would
// still compile.
const TPercentKernels ScalarPercentKernels{"scalar", ScalarEncodedSize, ScalarEncodeTo, ScalarDecodeTo,
                                           ScalarTextEncodedSize, ScalarHighByteBits, ScalarTextEncodeTo};

// Only the pointer is kept, so the table must outlive its use; null makes the next call pick
// again.
void ForcePercentKernels(const TPercentKernels* kernels)
{
    activeKernels.store(kernels, std::memory_order_release);
}

const TPercentKernels& ActivePercentKernels()
{
    return Active();
}

std::size_t PercentEncodedSize(std::string_view in) noexcept
{
    return Active().encodedSize(in);
}

std::size_t PercentEncodeTo(std::string_view in, char* out) noexcept
{
    return Active().encodeTo(in, out);
}

TDecodeResult PercentDecodeTo(std::string_view in, char* out) noexcept
{
    return Active().decodeTo(in, out);
}

std::size_t TextEncodedSize(std::string_view in) noexcept
{
    return Active().textEncodedSize(in);
}

std::size_t TextEncodeTo(std::string_view in, char* out) noexcept
{
    return Active().textEncodeTo(in, out);
}

void HighByteBits(std::string_view in, std::uint64_t* bits) noexcept
{
    Active().highByteBits(in, bits);
}

} // namespace vantrell
