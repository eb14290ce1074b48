// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A modern or locked page's head in the clear: what link previews and search engines that run no script read from
// the raw page (its title, the named metas, Open Graph and Twitter-card properties, canonical, icon, alternate and
// manifest links), copied before the page's script, which takes them out again before it writes the original.
namespace vantrell {

// The elements of `head` (a page's first bytes) that a preview reads, each once, in their order and bytes, then
// the script that removes them and everything else the script page put before it; empty when there are none.
std::string ClearHead(std::string_view head);

// How much of a page's front ClearHead(TByteSource&) looks at, and the most it gives.
inline constexpr std::size_t ClearHeadWindow = std::size_t{64} << 10;
inline constexpr std::size_t MostClearHead = ClearHeadWindow + 256;

class TByteSource;
// The same of a page's first ClearHeadWindow bytes: a head of many metas runs past the bytes the layouts look at.
std::string ClearHead(TByteSource& page);

// The length of what ClearHead wrote at the start of `text`: preview elements one after another, each as
// ClearHead takes one, then the script that removes them; nothing when `text` does not start so. `xml`: as
// XmlClearHead wrote it.
std::optional<std::size_t> ClearHeadLength(std::string_view text, bool xml = false);

// What ClearHead gave, `clear`, as it stands in a page a browser may read as XML: each meta and link closed, the
// script that removes them one an XML reader runs too; nothing when an element is not well formed as XML even so
// (an attribute without quotes, a reference XML does not know, a control character, a title's end in another
// case). Empty for empty.
std::optional<std::string> XmlClearHead(std::string_view clear);

} // namespace vantrell
