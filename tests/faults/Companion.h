#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantrell::faults {

struct TCompanionResult {
    int exitCode = -1;     // -1: killed by a signal or by the time limit
    bool timedOut = false;
    std::string out;
    std::string err;
};

struct TCompanionOptions {
    std::string workingDir;           // empty: the test's own
    std::optional<unsigned> runAsUid;  // drop to this user (and its group) before exec; needs root
    std::optional<unsigned> runAsGid;
    int timeLimitSeconds = 120;
};

// Runs the real command-line companion with `args` passed as they are, no shell in between, and collects what it
// prints. Output goes through files, so a chatty companion cannot block on a full pipe.
TCompanionResult RunCompanion(const std::vector<std::string>& args, const TCompanionOptions& options = {});

// The uid and gid of "nobody", if the machine has that user.
std::optional<std::pair<unsigned, unsigned>> NobodyIds();

} // namespace vantrell::faults
