// SPDX-License-Identifier: MIT
#include "CliHost.h"

#include <cctype>
#include <iostream>
#include <string_view>
#include <utility>

#include "Interrupt.h"
#include "Password.h"
#include "ProgressBar.h"
#include "StandardError.h"
#include "StandardOutput.h"

namespace vantrell::cli {

namespace {

constexpr int BarWidth = 30;

// What a typed answer says: y or yes (any case) this file, a or all every one left, N (capital) or none no
// file left; anything else, an empty line too, no.
enum class TAnswer { Yes, No, All, None };

TAnswer AnswerOf(std::string answer)
{
    if (answer == "N")
        return TAnswer::None;
    for (char& c : answer)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (answer == "y" || answer == "yes")
        return TAnswer::Yes;
    if (answer == "a" || answer == "all")
        return TAnswer::All;
    return answer == "none" ? TAnswer::None : TAnswer::No;
}

std::string_view ReplacementText(TReplacement with)
{
    switch (with) {
    case TReplacement::ScriptPage:
        return "page itself: replace it with its script page?";
    case TReplacement::RestoredPage:
        return "page itself: replace it with the page it restores?";
    case TReplacement::Copy:
        return "file itself: replace it with its copy?";
    }
    return "file itself: replace it?";
}

} // namespace

// `arguments` is kept by reference and must outlive the host. showBar_ is only a first estimate
// from the count of arguments, until SetRunSize knows the real number of files.
TCliHost::TCliHost(const TCliArguments& arguments, TCliTerminal terminal, std::FILE* barStream,
                   TRedrawPace::TClock clock)
    : arguments_(arguments),
      barStream_(barStream),
      pace_(std::move(clock)),
      mayShowBar_(!arguments.quiet && terminal.stderrIsTerminal),
      showBar_(mayShowBar_ && arguments.files.size() > 1),
      stdinIsTerminal_(terminal.stdinIsTerminal)
{
}

void TCliHost::SetGaugeMin(int value) { gauge_.SetMinValue(value); }

void TCliHost::SetGaugeMax(int value)
{
    gauge_.SetMaxValue(value);
    DrawProgressBar();
}

int TCliHost::GaugeProgress() { return gauge_.Progress(); }

void TCliHost::SetGaugeProgress(int value)
{
    gauge_.SetProgress(value);
    DrawProgressBar();
}

bool TCliHost::AskOverwrite(const std::string& outputPath)
{
    return Ask(outputPath + " already exists. Overwrite?");
}

bool TCliHost::AskReplaceInput(const std::string& path, TReplacement with)
{
    return Ask(path + " is the input " + std::string(ReplacementText(with)));
}

bool TCliHost::Ask(const std::string& question)
{
    if (arguments_.answer != TOverwriteAnswer::Ask)
        return arguments_.answer == TOverwriteAnswer::Yes;
    // Without a terminal to ask on, nothing is ever overwritten silently.
    if (!stdinIsTerminal_)
        return false;
    if (arguments_.dryRun) {
        // Asking would be no help: the answer changes nothing. The listing says the run will ask.
        askDue_ = true;
        return true;
    }
    if (answerForRest_)
        return *answerForRest_;
    return AskOnTerminal(question);
}

bool TCliHost::AskOnTerminal(const std::string& question)
{
    EraseProgressBar();
    const std::string prompt = Prefixed(question + " [y/N] (a: all, N: none) ");
    std::fwrite(prompt.data(), 1, prompt.size(), stderr);
    std::fflush(stderr);
    std::string answer;
    if (!WaitForInput() || !std::getline(std::cin, answer)) {
        std::fputc('\n', stderr);
        return false;
    }
    switch (AnswerOf(answer)) {
    case TAnswer::Yes:
        return true;
    case TAnswer::No:
        return false;
    case TAnswer::All:
        answerForRest_ = true;
        return true;
    case TAnswer::None:
        answerForRest_ = false;
        return false;
    }
    return false;
}

void TCliHost::AppendOutput(const std::string& path, TOutputFate fate)
{
    ++(fate == TOutputFate::Written ? written_ : kept_);
    if (arguments_.quiet)
        return;
    EraseProgressBar();
    // Standard output lists only what was written, so that a script can take it as such.
    if (fate == TOutputFate::Written)
        PutOutputLine(path);
    else
        PutErrorLine("kept: " + path);
}

void TCliHost::ListPlanned(std::string_view verb, const std::string& path)
{
    ++written_;
    EraseProgressBar();
    PutOutputLine((askDue_ ? std::string("ask") : std::string(verb)) + " " + path);
    askDue_ = false;
}

void TCliHost::CompletionPause()
{
    // No pause here: the bar simply leaves the terminal.
    EraseProgressBar();
    runDone_ = true;
}

void TCliHost::AddBytesDone(std::uint64_t bytes)
{
    bytesDone_ += bytes;
    DrawProgressBar();
}

bool TCliHost::StopAsked() { return Interrupted(); }

void TCliHost::SetRunSize(std::size_t files, std::uint64_t bytes)
{
    showBar_ = mayShowBar_ && files > 1;
    bytesTotal_ = bytes;
}

void TCliHost::DrawProgressBar()
{
    if (!showBar_ || runDone_)
        return;
    // An empty range such as 0 to 0 is not final; otherwise each call would pass the pace.
    const bool final = gauge_.MaxValue() > gauge_.MinValue() && gauge_.Progress() >= gauge_.MaxValue();
    if (!pace_.Due(final))
        return;
    std::string line(1, '\r');
    line += ProgressBarText(gauge_, BarWidth);
    if (bytesTotal_ > 0)
        line += BytesText(bytesDone_, bytesTotal_);
    std::fwrite(line.data(), 1, line.size(), barStream_);
    std::fflush(barStream_);
    barOnScreen_ = true;
}

void TCliHost::EraseProgressBar()
{
    if (!barOnScreen_)
        return;
    // Back to the first column, then the escape sequence clears to the end of the line.
    std::fputs("\r\x1b[K", barStream_);
    std::fflush(barStream_);
    barOnScreen_ = false;
}

} // namespace vantrell::cli

namespace vantrell::cli {

std::optional<crypto::TSecret> TCliHost::AskPassword(bool twice)
{
    EraseProgressBar();
    return TakePassword(TPasswordSource(arguments_.passwordFile, arguments_.streaming, arguments_.passwordFd,
                                        arguments_.passwordVariable),
                        twice, arguments_.quiet);
}

} // namespace vantrell::cli
