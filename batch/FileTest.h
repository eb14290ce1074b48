#pragma once

#include <string>

namespace vantrell {

// True only for an existing file; a folder (or anything else) of that path is not one.
bool IsExistingFile(const std::string& path);

} // namespace vantrell
