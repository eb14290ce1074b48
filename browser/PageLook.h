// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "HeadlessBrowser.h"

// What a reader sees of a page in the browser, and how two pages differ in it.
namespace vantrell {

struct TPageLook {
    std::string text;     // the body as rendered text
    std::string title;
    std::string mode;     // "CSS1Compat" (standards) or "BackCompat" (quirks)
    std::string charset;  // the character set the browser read the page in
    TPixels pixels;       // left empty unless asked for
};

// `path`'s bytes as a URL's path: letters, digits and the bytes of `keep` as they are, every other byte as %XX.
std::string UrlPath(std::string_view path, std::string_view keep);

// The file:// URL of a local path; relative paths are taken from the current folder.
std::string FileUrl(std::string_view path);

// The page at `path` as it shows in `browser` now. Throws std::runtime_error.
TPageLook LookAt(THeadlessBrowser& browser, std::string_view path, bool withPixels);
// Reads what `browser` shows, without loading anything: a page that changed itself after loading, as a locked one
// does once its password is given.
TPageLook LookAtShown(THeadlessBrowser& browser, bool withPixels);

// Equal when at most 0.1% of the pixels differ by more than a little in any channel (font smoothing).
bool SamePixels(const TPixels& a, const TPixels& b);

struct TLookDifference {
    bool text = false;
    bool title = false;
    bool mode = false;
    bool charset = false;
    bool pixels = false;

    bool Any() const { return text || title || mode || charset || pixels; }
};

// Pixels are compared only when both looks hold them.
TLookDifference CompareLooks(const TPageLook& original, const TPageLook& page);

} // namespace vantrell
