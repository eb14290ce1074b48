// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

namespace vantrell::test {

// A tmpfs mounted for one test: the one way to get a full or read-only place that holds for root too. Unmounted
// in the destructor, so a failing assertion still cleans up. POSIX only: Windows answers every mount with `whyNot`.
class TTmpfsMount {
public:
    // Empty result and `whyNot` filled when the machine does not allow the mount.
    static std::unique_ptr<TTmpfsMount> Mount(const std::string& folder, const std::string& options, bool readOnly,
                                              std::string& whyNot);

    // Remounts the tmpfs read-only, keeping what it holds; false when the machine refuses.
    bool MakeReadOnly();

    ~TTmpfsMount();
    TTmpfsMount(const TTmpfsMount&) = delete;
    TTmpfsMount& operator=(const TTmpfsMount&) = delete;

private:
    TTmpfsMount(std::string folder, std::string options) : folder_(std::move(folder)), options_(std::move(options)) {}
    std::string folder_;
    std::string options_;
};

} // namespace vantrell::test
