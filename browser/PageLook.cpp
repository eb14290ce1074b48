// SPDX-License-Identifier: MIT
#include "PageLook.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "CharClass.h"
#include "Json.h"

namespace vantrell {

std::string UrlPath(std::string_view path, std::string_view keep)
{
    std::string url;
    for (const char c : path) {
        if (chars::IsLetterOrDigit(c) || keep.find(c) != std::string_view::npos) {
            url += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            url += '%';
            url += chars::UpperHexDigits[byte >> 4];
            url += chars::UpperHexDigits[byte & 0xF];
        }
    }
    return url;
}

std::string FileUrl(std::string_view path)
{
    // Bytes as they are, so a name in any set reaches the same file; only what a URL gives a meaning is escaped.
    // With "/" between the parts on every system: a Windows path becomes "file:///C:/site/a.htm", as browsers
    // read it, not "C:%5Csite". As UTF-8 bytes, which is how the Windows build holds names (a plain string would
    // go through the ANSI code page there); elsewhere they pass as they are.
    const std::u8string given(path.begin(), path.end());
    const std::u8string normal =
        std::filesystem::absolute(std::filesystem::path(given)).lexically_normal().generic_u8string();
    const std::string absolute(normal.begin(), normal.end());
    return (absolute.starts_with('/') ? "file://" : "file:///") + UrlPath(absolute, "/-._~!$&'()*+,;=:@");
}

TPageLook LookAtShown(THeadlessBrowser& browser, bool withPixels)
{
    const json::TValue values = json::Parse(browser.Evaluate(
        "JSON.stringify([document.body ? document.body.innerText : '', document.title, document.compatMode, "
        "document.characterSet])"));
    if (values.items.size() != 4)
        throw std::runtime_error("the browser did not tell what the page shows");
    TPageLook look{values.items[0].String(), values.items[1].String(), values.items[2].String(),
                   values.items[3].String(), {}};
    if (withPixels)
        look.pixels = browser.Screenshot();
    return look;
}

TPageLook LookAt(THeadlessBrowser& browser, std::string_view path, bool withPixels)
{
    browser.Load(FileUrl(path));
    return LookAtShown(browser, withPixels);
}

bool SamePixels(const TPixels& a, const TPixels& b)
{
    if (a.rgb.empty() || a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size())
        return false;
    const auto channel = [](std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); };
    long differing = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) {
        bool close = true;
        for (const int shift : {16, 8, 0})
            close = close && std::abs(channel(a.rgb[i], shift) - channel(b.rgb[i], shift)) <= 16;
        differing += close ? 0 : 1;
    }
    return differing * 1000 <= static_cast<long>(a.rgb.size());
}

TLookDifference CompareLooks(const TPageLook& original, const TPageLook& page)
{
    const bool pixels = !original.pixels.rgb.empty() || !page.pixels.rgb.empty();
    return {
        .text = original.text != page.text,
        .title = original.title != page.title,
        .mode = original.mode != page.mode,
        .charset = original.charset != page.charset,
        .pixels = pixels && !SamePixels(original.pixels, page.pixels),
    };
}

} // namespace vantrell
