#pragma once

#include <string>
#include <string_view>

#include "LineList.h"

namespace vantrell {

inline constexpr std::string_view PagePrefix = "<SCRIPT>var Words=\"";
inline constexpr std::string_view PageSuffix = "\";document.write(unescape(Words))</SCRIPT>";

// Both load `path` through LoadLines and so throw its "Cannot open file %s".
TLineList MakeScriptPage(const std::string& path);
TLineList RestorePage(const std::string& path);

// The same steps on a line list already loaded (standard input, fuzzing, benchmarks).
TLineList MakeScriptPageFrom(TLineList loaded);
TLineList RestorePageFrom(TLineList loaded);

} // namespace vantrell
