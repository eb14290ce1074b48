// SPDX-License-Identifier: MIT
#include "OutputPathState.h"

#include "FileIO.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace vantrell {

// Looks at the entry itself and, for a link, at its target too: the target decides the kind, while
// the identity comes from the entry, so a link pointed elsewhere gets another identity.
TOutputPathState ExamineOutputPath(const std::string& path)
{
    using TKind = TOutputPathState::TKind;
    struct stat self {};
    // A failed lstat for whatever reason, not only a missing name, gives Absent.
    if (::lstat(path.c_str(), &self) != 0)
        return {};
    struct stat target = self;
    if (S_ISLNK(self.st_mode) && ::stat(path.c_str(), &target) != 0)
        return TOutputPathState::Other("A symbolic link to nothing");
    if (S_ISREG(target.st_mode)) {
        const auto modified = static_cast<std::int64_t>(self.st_mtim.tv_sec) * 1000000000 + self.st_mtim.tv_nsec;
        TOutputPathState state;
        state.kind = TKind::File;
        state.identity = {static_cast<std::uint64_t>(self.st_dev), static_cast<std::uint64_t>(self.st_ino),
                          static_cast<std::uint64_t>(self.st_size), modified};
        state.link = S_ISLNK(self.st_mode);
        // A link's st_nlink counts the link's own names, not its target's; a plain file with three
        // names gives 2.
        state.otherNames = state.link ? 0 : static_cast<std::uint64_t>(self.st_nlink) - 1;
        return state;
    }
    if (S_ISDIR(target.st_mode))
        return TOutputPathState::Other(std::generic_category().message(EISDIR));
    return TOutputPathState::Other(std::string(fileio::NotRegularFileReason));
}

} // namespace vantrell
