// SPDX-License-Identifier: MIT
#include <sys/stat.h>

#include "Manifest.h"

namespace vantrell {

// One stat: a re-run looks at every source and output, so a look costs what rsync's does.
std::optional<TFileLook> LookAt(const std::string& path)
{
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return TFileLook{static_cast<std::uint64_t>(status.st_size),
                     static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

} // namespace vantrell
