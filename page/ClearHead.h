// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// A modern page's head in the clear: what link previews and search engines that run no script read from the raw
// page (its title, the named metas, Open Graph and Twitter-card properties, canonical, icon, alternate and manifest
// links), copied before the page's script, which takes them out again before it writes the original.
namespace vantrell {

// The elements of `head` (a page's first bytes) that a preview reads, each once, in their order and bytes, then
// the script that removes them and everything else the script page put before it; empty when there are none.
std::string ClearHead(std::string_view head);

class TByteSource;
// The same of a page's first 64 KiB: a head of many metas runs past the bytes the layouts look at.
std::string ClearHead(TByteSource& page);

} // namespace vantrell
