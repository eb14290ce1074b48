#pragma once

#include <exception>
#include <string>
#include <utility>

namespace vantrell {

// The program's own failure: it carries the text the user will read. Only this type is absorbed by the codec's
// guard; anything else (std::bad_alloc above all) travels on to the caller.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

} // namespace vantrell
