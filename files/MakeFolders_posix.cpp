// SPDX-License-Identifier: MIT
#include <filesystem>
#include <system_error>

#include "Exception.h"
#include "FileIO.h"
#include "FileMessages.h"

namespace vantrell::fileio {

void MakeFolders(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        throw Exception(CannotCreateFolder(path), error.message());
}

} // namespace vantrell::fileio
