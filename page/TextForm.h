// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrell {

// The text form of a text: cut at its first NUL, every line end (CR LF, a lone CR or a lone LF) made CR LF, the
// last line closed. The line list holds its lines so, and the classic page encodes its file so and restores to it.

// True when `counted` (already cut at its first NUL) is its own text form.
bool IsTextForm(std::string_view counted);

// The size of the text form of `counted` (already cut at its first NUL).
std::size_t TextFormSize(std::string_view counted);

// The text form of bytes given in pieces, cut anywhere. What Add and End return stays valid until the next Add,
// and no longer than the piece given, which it may be part of.
class TTextFormWriter {
public:
    std::string_view Add(std::string_view piece);
    // The line end that closes the last line, if it is open.
    std::string_view End() const;
    // A byte other than NUL came after the first NUL: the text form lost it.
    bool TextAfterNul() const { return textAfterNul_; }

private:
    bool cut_ = false;
    bool textAfterNul_ = false;
    bool any_ = false;
    char last_ = 0;
    std::string room_;
};

} // namespace vantrell
