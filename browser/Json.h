// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Just enough JSON for the browser's protocol: the replies read into values, the requests written as text. Text
// is UTF-8 both ways; an escaped lone surrogate (a JavaScript string may hold one) is read as U+FFFD.
namespace vantrell::json {

struct TValue {
    enum class TKind { Null, Boolean, Number, String, Array, Object };
    TKind kind = TKind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<TValue> items;
    std::map<std::string, TValue, std::less<>> members;

    // The member `name`, or a null value when there is none (or this is no object).
    const TValue& operator[](std::string_view name) const;
    // The text of a string, empty for anything else.
    const std::string& String() const;
};

// Throws std::runtime_error on text that is not one JSON value.
TValue Parse(std::string_view text);

// `text` as a JSON string literal, quotes included.
std::string Quote(std::string_view text);

// The bytes of base64 text (a screenshot's data); padding and characters outside the alphabet are passed over.
std::string DecodeBase64(std::string_view text);

} // namespace vantrell::json
