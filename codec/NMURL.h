// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vantrell {

class TNMURL;

using TOnErrorEvent =
    std::function<void(const TNMURL& Sender, const std::string& Operation, const std::string& ErrMsg)>;

// The percent codec with its input property and error callback. A read absorbs only vantrell::Exception (a
// malformed escape): the handler, if any, hears of it once and the read gives back its whole input. Anything else,
// std::bad_alloc above all, and anything the handler throws, reaches the reader.
class TNMURL {
public:
    std::string InputString;
    TOnErrorEvent OnError;

    std::string Encode() const;
    std::string Decode() const;

    // Append what Encode()/Decode() would give for InputString == run, under the same guard, so the transcoder
    // can feed runs straight from its text. `run` must not view into `out`. If an exception leaves, `out` is
    // as it was.
    void AppendEncoded(std::string_view run, std::string& out) const;
    void AppendDecoded(std::string_view run, std::string& out) const;

private:
    void GiveBackInput(std::string_view run, std::string& out, std::size_t mark, const char* operation,
                       const std::string& message) const;
};

} // namespace vantrell
