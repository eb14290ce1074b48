// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace vantrell {

// The program's own failure: it carries the text the user will read. Only this type is absorbed by the codec's
// guard; anything else (std::bad_alloc above all) travels on to the caller.
class Exception : public std::exception {
public:
    // `reason`: what the system said, e.g. "Permission denied", or empty. The window shows the message alone, as
    // its texts are fixed; the companion adds the reason.
    explicit Exception(std::string message, std::string reason = {})
        : message_(std::move(message)), reason_(std::move(reason))
    {
    }

    const std::string& Message() const noexcept { return message_; }
    const std::string& Reason() const noexcept { return reason_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
    std::string reason_;
};

} // namespace vantrell
