// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <cstdint>
#include <optional>

#include "CliArguments.h"
#include "Gauge.h"
#include "ProgressBar.h"
#include "RunHost.h"
#include "Terminal.h"

namespace vantrell::cli {

// The run host of the command line: the output list goes to standard output, questions and progress to standard
// error.
class TCliHost : public TRunHost {
public:
    // The bar goes to `barStream`, drawn again as `clock` says time passes (see TRedrawPace).
    TCliHost(const TCliArguments& arguments, TCliTerminal terminal, std::FILE* barStream = stderr,
             TRedrawPace::TClock clock = std::chrono::steady_clock::now);

    void SetGaugeMin(int value) override;
    void SetGaugeMax(int value) override;
    int GaugeProgress() override;
    void SetGaugeProgress(int value) override;
    bool AskOverwrite(const std::string& outputPath) override;
    bool AskReplaceInput(const std::string& path, TReplacement with) override;
    void AppendOutput(const std::string& path, TOutputFate fate) override;
    void CompletionPause() override;
    void AddBytesDone(std::uint64_t bytes) override;
    void ListPlanned(std::string_view verb, const std::string& path) override;
    bool StopAsked() override;
    // From --password-file, VANTRELL_PASSWORD or the terminal (TPasswordSource).
    std::optional<crypto::TSecret> AskPassword(bool twice) override;

    // Whether a progress bar may show at all: on a terminal, unless quiet.
    bool MayShowProgress() const { return mayShowBar_; }
    // What the run will do, for the bar: it shows on a terminal for more than one file.
    void SetRunSize(std::size_t files, std::uint64_t bytes);

    // Takes the progress bar off the terminal, e.g. before a failure is printed.
    void EraseProgressBar();
    int WrittenCount() const { return written_; }
    int KeptCount() const { return kept_; }

private:
    bool Ask(const std::string& question);
    bool AskOnTerminal(const std::string& question);
    void DrawProgressBar();

    const TCliArguments& arguments_;
    std::FILE* barStream_;
    TRedrawPace pace_;
    bool mayShowBar_;
    bool showBar_;
    bool stdinIsTerminal_;
    bool barOnScreen_ = false;
    bool runDone_ = false;
    bool askDue_ = false; // a dry run met a file the run would ask about
    std::optional<bool> answerForRest_; // a or N typed at the terminal: the answer to every later question
    int written_ = 0;
    int kept_ = 0;
    TGaugeState gauge_;
    std::uint64_t bytesDone_ = 0;
    std::uint64_t bytesTotal_ = 0;
};

} // namespace vantrell::cli
