// SPDX-License-Identifier: MIT
#include <windows.h>

#include "Manifest.h"
#include "WideNames.h"

namespace vantrell {

// One look by name, as FindFirstFile's directory data gives it: size and last write time.
std::optional<TFileLook> LookAt(const std::string& path)
{
    const std::optional<std::wstring> name = wide::SystemPath(path);
    if (!name)
        return std::nullopt;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(name->c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return std::nullopt;
    const std::uint64_t size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    const std::uint64_t time =
        (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
    return TFileLook{size, static_cast<std::int64_t>(time)};
}

} // namespace vantrell
