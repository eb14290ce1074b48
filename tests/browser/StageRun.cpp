// SPDX-License-Identifier: MIT
#include "StageRun.h"

#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <system_error>

namespace vantrell::test {

namespace {

constexpr int kSkipped = 77;

} // namespace

int RunStage(std::string_view name, std::string_view folderPrefix,
             const std::function<void(THeadlessBrowser& browser, const std::filesystem::path& root, int& failures)>&
                 pages)
{
    const std::string stage(name);
    ::signal(SIGPIPE, SIG_IGN);
    std::string whyNot;
    std::unique_ptr<THeadlessBrowser> browser = THeadlessBrowser::Start(whyNot);
    if (!browser) {
        std::printf("%s skipped: %s\n", stage.c_str(), whyNot.c_str());
        return kSkipped;
    }
    std::string folder = (std::filesystem::temp_directory_path() / (std::string(folderPrefix) + "-XXXXXX")).string();
    if (::mkdtemp(folder.data()) == nullptr)
        return 1;
    const std::filesystem::path root = folder;
    int failures = 0;
    try {
        pages(*browser, root, failures);
    } catch (const std::exception& e) {
        std::printf("%s failed: %s\n", stage.c_str(), e.what());
        failures += 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    std::printf("%s: %d page(s) short of their layout's promise\n", stage.c_str(), failures);
    return failures == 0 ? 0 : 1;
}

std::array<bool, 5> SameLook(const TPageLook& original, const TPageLook& page)
{
    const TLookDifference differs = CompareLooks(original, page);
    return {!differs.text, !differs.title, !differs.mode, !differs.charset, !differs.pixels};
}

const char* Mark(bool same) { return same ? "=" : "DIFF"; }

} // namespace vantrell::test
