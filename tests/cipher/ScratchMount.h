#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace vantrell::testing {

// A tmpfs over a folder for one test, the one way to get a full or read-only place that holds for root as well.
// Unmounted on destruction, so a failed assertion still cleans up.
class ScratchMount {
public:
    ScratchMount(std::string folder, std::string options) : folder_(std::move(folder)), options_(std::move(options))
    {
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options_.c_str()) == 0)
            mounted_ = true;
        else
            whyNot_ = "cannot mount a tmpfs (" + std::string(std::strerror(errno)) + "); needs root with CAP_SYS_ADMIN";
    }
    ~ScratchMount()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& WhyNot() const { return whyNot_; }

    bool MakeReadOnly()
    {
        return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, options_.c_str()) == 0;
    }

private:
    std::string folder_;
    std::string options_;
    bool mounted_ = false;
    std::string whyNot_;
};

} // namespace vantrell::testing
