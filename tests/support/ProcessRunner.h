// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantrell::test {

// Where the child's standard input comes from.
enum class TStdin {
    DevNull,   // /dev/null
    Pipe,      // a pipe fed with TRunOptions::input, then closed
    Closed,    // no descriptor 0 at all
    Terminal,  // a pseudo-terminal fed with input; stderr goes to it too
};

struct TRunOptions {
    // Most runs set only the standard input, as {TStdin::Pipe, "text"}.
    TRunOptions(TStdin kind = TStdin::DevNull, std::string text = {}) : stdinKind(kind), input(std::move(text)) {}

    TStdin stdinKind;
    std::string input;
    std::string workingDir;            // empty: the test's own
    std::optional<unsigned> runAsUid;  // drop to this user (and its group) before exec; needs root
    std::optional<unsigned> runAsGid;
    int timeLimitSeconds = 120;
    // Sent to the child once its standard error (the terminal with TStdin::Terminal) holds `signalWhen`, e.g. a
    // Ctrl+C while it waits for an answer: an interrupt at a known point of a run.
    std::string signalWhen;
    int signalToSend = 0;
    // Sent this many times, `signalGapMs` apart: one Ctrl+C that reaches the child twice, as `timeout` sends it to
    // the child and to its process group.
    int signalTimes = 1;
    int signalGapMs = 0;
};

struct TRunResult {
    int exitCode = -1;  // -1: killed by a signal or by the time limit; 127: could not be started as asked
    bool timedOut = false;
    int signal = 0;  // the signal that ended the child, if one did
    std::string out;
    std::string err;  // with TStdin::Terminal: everything the child wrote to the terminal, echo included; on
                      // Windows, its CR LF line ends read as LF
};

// Runs `program` with `args` passed as they are, no shell in between, feeding and draining its streams together so
// that neither side blocks.
TRunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const TRunOptions& options = {});

// A program of the build at `relative` (with slashes) from this test program's own folder: a cross build's paths are
// not the ones its programs run under.
std::string ProgramBesideThis(const std::string& relative);

// The uid and gid of "nobody", if the machine has that user.
std::optional<std::pair<unsigned, unsigned>> NobodyIds();

} // namespace vantrell::test
