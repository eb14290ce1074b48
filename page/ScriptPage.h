#pragma once

#include <string>
#include <string_view>

#include "LineList.h"
#include "PageBody.h"
#include "PageCharset.h"

namespace vantrell {

inline constexpr std::string_view PagePrefix = "<SCRIPT>var Words=\"";
inline constexpr std::string_view PageSuffix = "\";document.write(unescape(Words))</SCRIPT>";

// Both load `path` through LoadLines and so throw its "Cannot open file %s". They take every byte as the classic
// layout always did: no double-byte set, no check of what is restored.
TLineList MakeScriptPage(const std::string& path);
TLineList RestorePage(const std::string& path);

// The same steps on a line list already loaded (standard input, fuzzing, benchmarks). With a double-byte set, a
// character whose second byte is below 0x80 keeps that byte raw beside its first (see AppendPageBody); with none
// (the default) the page is byte for byte the one the layout has always had.
TLineList MakeScriptPageFrom(TLineList loaded, const TPageCharset& charset = {});
TLineList RestorePageFrom(TLineList loaded);

} // namespace vantrell
