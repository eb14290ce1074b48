#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PageCharset.h"

namespace vantrell {

// Classic: the one-line page readers have always known; its text is cut at a NUL and its line ends become CR LF.
// Modern: keeps every byte and shows like the original (ModernPage.h).
enum class TPageLayout { Classic, Modern };

// Whole files through the page operations, as Encrypt and Decrypt use them. Each reads `path` whole and returns
// the bytes to write. Both throw vantrell::Exception: "Cannot open file %s", and the messages below.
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

// "File %s is not a script page.": Decrypt of anything else would cut and decode bytes that were never encoded.
std::string NotScriptPageMessage(const std::string& name);
// "File %s is already a script page": Encrypt of a script page would leave the original bytes nowhere but
// inside the page it replaces or backs up.
std::string AlreadyScriptPageMessage(const std::string& name);
// A file with bytes other than NUL after its first NUL (binary, UTF-16, UTF-32), which the classic layout would
// cut short.
std::string NotTextMessage(const std::string& name, std::string_view file);

// Why the classic page of `file` will not show like the original in a browser; empty when it will.
std::vector<std::string> ClassicLayoutLimits(std::string_view file);

// Writes `bytes` to `path` whole or not at all (SaveLines' file replace).
void SavePageFile(std::string_view bytes, const std::string& path);

} // namespace vantrell
