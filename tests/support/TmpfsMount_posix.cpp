// SPDX-License-Identifier: MIT
#include "TmpfsMount.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace vantrell::test {

std::unique_ptr<TTmpfsMount> TTmpfsMount::Mount(const std::string& folder, const std::string& options,
                                                bool readOnly, std::string& whyNot)
{
    const unsigned long flags = readOnly ? static_cast<unsigned long>(MS_RDONLY) : 0UL;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", flags, options.c_str()) != 0) {
        whyNot = "cannot mount a tmpfs here (" + std::string(std::strerror(errno)) + "); needs root with CAP_SYS_ADMIN";
        return nullptr;
    }
    return std::unique_ptr<TTmpfsMount>(new TTmpfsMount(folder, options));
}

bool TTmpfsMount::MakeReadOnly()
{
    return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, options_.c_str()) == 0;
}

// MNT_DETACH takes the mount out of the tree even while files in it are open; the kernel finishes
// once they are closed.
TTmpfsMount::~TTmpfsMount() { ::umount2(folder_.c_str(), MNT_DETACH); }

} // namespace vantrell::test
