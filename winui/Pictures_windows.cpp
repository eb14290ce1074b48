// SPDX-License-Identifier: MIT
#include "Pictures_windows.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {
// The XPM files are C source; each is only read through the table below.
#include "bitbtn-folder.xpm"
#include "menu-about.xpm"
#include "menu-decrypt.xpm"
#include "menu-encrypt.xpm"
#include "menu-open.xpm"
#include "program.xpm"
} // namespace

namespace vantrell {
namespace {

const char* const* XpmOf(TPicture picture)
{
    switch (picture) {
    case TPicture::MenuOpen:
        return menu_open;
    case TPicture::MenuEncrypt:
        return menu_encrypt;
    case TPicture::MenuDecrypt:
        return menu_decrypt;
    case TPicture::MenuAbout:
        return menu_about;
    case TPicture::FolderGlyph:
        return bitbtn_folder;
    case TPicture::Program:
        break;
    }
    return program;
}

// Pixels as 0xAARRGGBB, top row first; only one character per pixel and "#RRGGBB" or "None" colours are drawn.
std::vector<std::uint32_t> Decode(const char* const* xpm, int& width, int& height)
{
    int colours = 0;
    int perPixel = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 || perPixel != 1)
        return {};
    std::map<char, std::uint32_t> palette;
    for (int i = 1; i <= colours; ++i) {
        const char* line = xpm[i];
        const char* hex = std::strchr(line + 1, '#');
        palette[line[0]] = hex == nullptr ? 0u : 0xFF000000u | static_cast<std::uint32_t>(std::strtoul(hex + 1, nullptr, 16));
    }
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        const char* row = xpm[1 + colours + y];
        for (int x = 0; x < width && row[x] != '\0'; ++x)
            pixels[static_cast<size_t>(y * width + x)] = palette[row[x]];
    }
    return pixels;
}

// A button's glyph is transparent wherever it has the colour of its bottom-left pixel.
void ClearBottomLeftColour(std::vector<std::uint32_t>& pixels, int width, int height)
{
    const std::uint32_t clear = pixels[static_cast<size_t>((height - 1) * width)];
    for (std::uint32_t& pixel : pixels) {
        if (pixel == clear)
            pixel = 0;
    }
}

// Nearest pixel, so the small pictures stay crisp at any scale.
std::vector<std::uint32_t> Scaled(const std::vector<std::uint32_t>& pixels, int width, int height, int size)
{
    std::vector<std::uint32_t> scaled(static_cast<size_t>(size * size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            scaled[static_cast<size_t>(y * size + x)] =
                pixels[static_cast<size_t>((y * height / size) * width + x * width / size)];
    }
    return scaled;
}

HICON MakeIcon(TPicture picture, int size)
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels = Decode(XpmOf(picture), width, height);
    if (pixels.empty())
        return nullptr;
    if (picture == TPicture::FolderGlyph)
        ClearBottomLeftColour(pixels, width, height);
    if (size > 0 && (size != width || size != height)) {
        pixels = Scaled(pixels, width, height, size);
        width = height = size;
    }
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = width;
    header.bV5Height = -height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                      nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (colour == nullptr)
        return nullptr;
    std::memcpy(bits, pixels.data(), pixels.size() * sizeof pixels[0]);
    // The mask: set where transparent, for whoever draws without the alpha channel.
    const int stride = ((width + 15) / 16) * 2;
    std::vector<std::uint8_t> maskBits(static_cast<size_t>(stride * height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((pixels[static_cast<size_t>(y * width + x)] >> 24) == 0)
                maskBits[static_cast<size_t>(y * stride + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    HBITMAP mask = CreateBitmap(width, height, 1, 1, maskBits.data());
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

} // namespace

HICON PictureIcon(TPicture picture, int size)
{
    static std::map<std::pair<TPicture, int>, HICON> made;
    auto found = made.find({picture, size});
    if (found == made.end())
        found = made.emplace(std::pair{picture, size}, MakeIcon(picture, size)).first;
    return found->second;
}

} // namespace vantrell
