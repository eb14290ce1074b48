#pragma once

#include <string>
#include <string_view>

// A slow, obvious reading of the codec's rules, written apart from the real one, to check it against.
namespace vantrell::reference {

std::string Encode(std::string_view in);

struct Decoded {
    bool ok = true;
    std::string text;       // when ok
    std::string badEscape;  // when not: '$', e1, e2
};
Decoded Decode(std::string_view in);

// Low runs through Encode/Decode (a failing run kept as it was), high runs untouched.
std::string EncodeText(std::string_view in);
std::string DecodeText(std::string_view in);

} // namespace vantrell::reference
