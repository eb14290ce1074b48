// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LineList.h"
#include "PageCharset.h"
#include "PageLayout.h"

namespace vantrell {

// The page operations on whole buffers and whole files, for tests, fuzz targets, benchmarks and SaveLines' users:
// each a thin call of the page stream (PageStream.h), which holds no more than a few blocks.

// Whole files through the page operations, as Encrypt and Decrypt use them. Each reads `path` whole and returns
// the bytes to write. Both throw vantrell::Exception: "Cannot open file %s", and the page's refusals.
std::string MakePageFile(const std::string& path, TPageLayout layout,
                         TDoubleByteSet fallback = TDoubleByteSet::Gbk);
std::string RestorePageFile(const std::string& path);

// The same on bytes already read; `name` is what messages call the file.
std::string MakePageBytes(std::string file, TPageLayout layout, const std::string& name,
                          TDoubleByteSet fallback = TDoubleByteSet::Gbk);
std::string RestorePageBytes(std::string page, const std::string& name);

// The layout `page` is in, told by its own bytes: classic when its text form is one line that starts with the
// page prefix and ends with the page suffix, modern when it has the modern page's shape; nothing otherwise.
std::optional<TPageLayout> FindPageLayout(std::string_view page);

// Why the classic page of `file` will not show like the original in a browser; empty when it will.
std::vector<std::string> ClassicLayoutLimits(std::string_view file);

// Writes `bytes` to `path` whole or not at all (SaveLines' file replace).
void SavePageFile(std::string_view bytes, const std::string& path);

// The classic page as a line list. MakeScriptPage and RestorePage load `path` through LoadLines and so throw its
// "Cannot open file %s". They take every byte as the classic layout always did: no double-byte set, no check of
// what is restored.
TLineList MakeScriptPage(const std::string& path);
TLineList RestorePage(const std::string& path);

// The same steps on a line list already loaded (standard input, fuzzing, benchmarks). With a double-byte set, a
// character whose second byte is below 0x80 keeps that byte raw beside its first (see AppendPageBody); with none
// (the default) the page is byte for byte the one the layout has always had.
TLineList MakeScriptPageFrom(TLineList loaded, const TPageCharset& charset = {});
TLineList RestorePageFrom(TLineList loaded);

// The modern page of `file` in the set `charset`.
std::string MakeModernPage(std::string_view file, const TPageCharset& charset);

// The file a modern page was made from, or nothing when `page` is not a modern page. Its closing CR LF may have
// become LF, CR or nothing, as an editor or git leaves it; the classic page takes the same.
std::optional<std::string> RestoreModernPage(std::string_view page);

} // namespace vantrell
