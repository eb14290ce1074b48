// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace vantrell::testing {

// Any of the 256 byte values.
inline std::string RandomBytes(std::mt19937& rng, std::size_t size)
{
    std::uniform_int_distribution<int> byte(0, 255);
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(byte(rng));
    return out;
}

// Bytes drawn from a small alphabet, so that escapes, near-escapes and run edges turn up often.
inline std::string RandomFrom(std::mt19937& rng, std::string_view alphabet, std::size_t size)
{
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string out(size, '\0');
    for (char& c : out)
        c = alphabet[pick(rng)];
    return out;
}

} // namespace vantrell::testing
