#pragma once

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include <sys/mount.h>

namespace vantrell::test {

// A tmpfs mounted for one test: the one way to get a full or read-only place that holds for root too. Unmounted
// in the destructor, so a failing assertion still cleans up.
class TTmpfsMount {
public:
    // Empty result and `whyNot` filled when the machine does not allow the mount.
    static std::unique_ptr<TTmpfsMount> Mount(const std::string& folder, const std::string& options, bool readOnly,
                                              std::string& whyNot)
    {
        const unsigned long flags = readOnly ? static_cast<unsigned long>(MS_RDONLY) : 0UL;
        if (::mount("tmpfs", folder.c_str(), "tmpfs", flags, options.c_str()) != 0) {
            whyNot = "cannot mount a tmpfs here (" + std::string(std::strerror(errno)) +
                     "); needs root with CAP_SYS_ADMIN";
            return nullptr;
        }
        return std::unique_ptr<TTmpfsMount>(new TTmpfsMount(folder));
    }

    ~TTmpfsMount() { ::umount2(folder_.c_str(), MNT_DETACH); }
    TTmpfsMount(const TTmpfsMount&) = delete;
    TTmpfsMount& operator=(const TTmpfsMount&) = delete;

private:
    explicit TTmpfsMount(std::string folder) : folder_(std::move(folder)) {}
    std::string folder_;
};

} // namespace vantrell::test
