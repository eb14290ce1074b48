// SPDX-License-Identifier: MIT
#include "Screenshot.h"

#include <png.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Json.h"

namespace vantrell {
namespace {

// Turns a browser's base64 screenshot into pixels: the text is decoded to PNG bytes, which
// libpng's simplified API reads in two steps, header then image, and a failure in either throws.
TPixels DecodePng(const std::string& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw std::runtime_error(std::string("the browser's screenshot is no PNG: ") + image.message);
    // Must be set between the two reads, as the buffer size follows from it: three bytes a pixel,
    // so 12 for a 2 by 2 image.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error(std::string("the browser's screenshot is no PNG: ") + image.message);
    }
    TPixels pixels{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    pixels.rgb.resize(static_cast<std::size_t>(image.width) * image.height);
    // Bytes 0x12, 0x34, 0x56 become 0x123456.
    for (std::size_t i = 0; i < pixels.rgb.size(); ++i)
        pixels.rgb[i] = (std::uint32_t{rgb[i * 3]} << 16) | (std::uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
    return pixels;
}

} // namespace

TPixels DecodeScreenshot(std::string_view base64Png) { return DecodePng(json::DecodeBase64(base64Png)); }

} // namespace vantrell
