#pragma once

#include <memory>
#include <string>

namespace vantrell::test {

// A tmpfs mounted for one test: the one way to get a full or read-only place that holds for root too. Unmounted
// in the destructor, so a failing assertion still cleans up. POSIX only: the tests that use it are not run on
// Windows, whose side answers every mount with `whyNot`.
class TTmpfsMount {
public:
    // Empty result and `whyNot` filled when the machine does not allow the mount.
    static std::unique_ptr<TTmpfsMount> Mount(const std::string& folder, const std::string& options, bool readOnly,
                                              std::string& whyNot);

    ~TTmpfsMount();
    TTmpfsMount(const TTmpfsMount&) = delete;
    TTmpfsMount& operator=(const TTmpfsMount&) = delete;

private:
    explicit TTmpfsMount(std::string folder) : folder_(std::move(folder)) {}
    std::string folder_;
};

} // namespace vantrell::test
