// SPDX-License-Identifier: MIT
#include "CharsetDetector.h"

#include <memory>

#include <uchardet/uchardet.h>

namespace vantrell {

std::optional<std::string> DetectCharset(std::string_view bytes)
{
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), &uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0)
        return std::nullopt;
    uchardet_data_end(detector.get());
    // Empty where no set passed the detector's own threshold.
    const char* name = uchardet_get_charset(detector.get());
    if (name == nullptr || *name == '\0')
        return std::nullopt;
    return std::string(name);
}

} // namespace vantrell
