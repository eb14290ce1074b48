// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PageCharset.h"
#include "PageLayout.h"

// Which program writes a stage's pages: this build's library, unless VANTRELL_STAGE_CLI names a companion (an
// earlier release's, say), whose encrypt then writes them from the same originals with the same options, so the
// stages show how that program's pages hold up.
namespace vantrell::test {

// The companion VANTRELL_STAGE_CLI names; empty when unset, and the stages make their pages in-process.
std::string StageCli();

// An original as the run reads it: the file name its page is written under (its ending counts) and its bytes.
struct TStageOriginal {
    std::string name;
    std::string bytes;
};

// The options of one encrypt run.
struct TStageRun {
    TPageLayout layout = TPageLayout::Classic;
    // --charset; none: the companion's default.
    std::optional<TDoubleByteSet> charset = TDoubleByteSet::Gbk;
    bool clearHead = false;
    // The locked layout's password.
    std::string password;
};

// The companion refused the run's options as a usage error: it has no such option, or not for that layout.
class TNotWritable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The pages StageCli() writes in one encrypt run (one key for all of a locked run's pages), in the originals'
// order. Throws TNotWritable, or std::runtime_error when the run fails otherwise.
std::vector<std::string> CliPages(const std::vector<TStageOriginal>& originals, const TStageRun& run);
inline std::string CliPage(const TStageOriginal& original, const TStageRun& run) { return CliPages({original}, run)[0]; }

} // namespace vantrell::test
