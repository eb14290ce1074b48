// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Crypto.h"

namespace vantrell {

// What a run did at one output path.
enum class TOutputFate { Written, Kept };

// What would take the place of an input written over itself.
enum class TReplacement { ScriptPage, RestoredPage, Copy };

// What the run flow (JobRun.h) calls on its surroundings, and nothing else: the window, the companion and the
// tests each implement it; the run itself never sees a widget or a terminal.
class TRunHost {
public:
    virtual ~TRunHost() = default;

    // The gauge; the host applies TGaugeState's clamping.
    virtual void SetGaugeMin(int value) = 0;
    virtual void SetGaugeMax(int value) = 0;
    virtual int GaugeProgress() = 0;
    virtual void SetGaugeProgress(int value) = 0;

    // A file exists at `outputPath`: may it be replaced? Each host phrases the question its own way.
    virtual bool AskOverwrite(const std::string& outputPath) = 0;
    // The file at the output path is the job's input itself: may `with` replace it? The window asks as it
    // always does.
    virtual bool AskReplaceInput(const std::string& path, TReplacement /*with*/) { return AskOverwrite(path); }

    // Append to the output list, then fit its horizontal extent. A kept file is listed too.
    virtual void AppendOutput(const std::string& path, TOutputFate fate) = 0;

    // The completion pause (1000 ms in the window).
    virtual void CompletionPause() = 0;

    // After each job, with the size the walk saw for it (0 where nothing walked).
    virtual void AddBytesDone(std::uint64_t) {}
    // Only in a dry run, instead of AppendOutput for what would be written: `verb` is "write", "copy" or "backup".
    virtual void ListPlanned(std::string_view, const std::string&) {}
    // Asked before each job: true ends the run there (Ctrl+C), every output in place listed.
    virtual bool StopAsked() { return false; }
    // The password of a run with locked pages, typed twice when `twice` (Encrypt); nothing when none is given.
    // Asked at most once a run: Encrypt asks on the calling thread before the first file, Decrypt where it first
    // meets a locked page (a worker's thread with more than one worker). The run wipes it when it ends.
    virtual std::optional<crypto::TSecret> AskPassword(bool /*twice*/) { return std::nullopt; }
};

} // namespace vantrell
