// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "PageCharset.h"

namespace vantrell {

// The page body every layout writes between its prefix and suffix.

// Appends the page body of `text` to `out`: the encoded text with the codec's '+' turned back into a plain space
// and any CR or LF dropped. With a double-byte set, the second byte (0x40 to 0x7E) of a character of that set
// stays raw next to its first byte, so a browser reading the page in that set sees the character whole; decoding
// still gives it back, since it is neither '%' nor '+'. In any other reading such a byte shows as it would in the
// original, except a backslash, which the page's script string would swallow: so a second byte 0x5C stays raw
// only when the set was declared or marked (the browser then reads the body in it), and after a raw backslash a
// letter or digit is escaped, so that no reading meets a script escape such as "\x" or "\u" that stops the script.
void AppendPageBody(std::string_view text, const TPageCharset& charset, std::string& out);

// AppendPageBody over a text given in pieces, cut anywhere: the same body as for the whole text.
class TPageBodyWriter {
public:
    explicit TPageBodyWriter(const TPageCharset& charset);
    void Add(std::string_view piece, std::string& out);

private:
    TDoubleByteSet set_;
    bool rawBackslash_;
    bool started_ = false;     // a piece came before
    bool endsHigh_ = false;    // the last byte so far was of a high run
    bool trailDue_ = false;    // the bytes so far end with a double-byte character's first byte
    bool escapeLetter_ = false; // the last piece ended with a raw second byte '\': a letter next is escaped
};

} // namespace vantrell
