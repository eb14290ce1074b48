// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "PageFile.h"

// The page operations on whole buffers, the way they were written before the stream: what the stream must equal.
namespace vantrell::reference {

std::string MakePageBytes(std::string file, TPageLayout layout, const std::string& name, TDoubleByteSet fallback);
std::string RestorePageBytes(std::string page, const std::string& name);
std::optional<TPageLayout> FindPageLayout(std::string_view page);

} // namespace vantrell::reference
