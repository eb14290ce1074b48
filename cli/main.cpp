// vantrell-cli: the batch runs of the desktop window, from a terminal or a script.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "BatchRun.h"
#include "CliArguments.h"
#include "CliHost.h"
#include "CommandLine.h"
#include "Exception.h"
#include "FileIO.h"
#include "LayoutWarning.h"
#include "StreamMode.h"
#include "Terminal.h"
#include "Version.h"

using namespace vantrell;

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

void PutLine(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

// "vantrell-cli: MESSAGE", and ": REASON" where the system gave one.
void PutError(const std::string& message, const std::string& reason = {})
{
    PutLine("vantrell-cli: " + message + (reason.empty() ? "" : ": " + reason));
}

void PutUsageError(const std::string& message)
{
    PutError(message);
    PutLine(cli::TryHelpText);
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Before anything is written: refuse a run with two inputs for one output path, then make the output folder.
int PrepareRun(const cli::TCliArguments& arguments)
{
    if (const auto clash = FindOutputClash(arguments.outputDir, arguments.files, NativePathRules)) {
        const auto& files = arguments.files;
        PutUsageError(Quoted(files[static_cast<std::size_t>(clash->first)]) + " and " +
                      Quoted(files[static_cast<std::size_t>(clash->second)]) + " would both be written to " +
                      Quoted(clash->outputPath));
        return ExitUsage;
    }
    fileio::MakeFolders(arguments.outputDir);
    return 0;
}

TBatchOptions OptionsOf(const cli::TCliArguments& arguments)
{
    return {
        .keepGoing = arguments.keepGoing,
        .layout = arguments.layout,
        .fallbackCharset = arguments.fallbackCharset,
        .refuseServerCode = !arguments.force,
    };
}

int RunFiles(const cli::TCliArguments& arguments)
{
    if (const int status = PrepareRun(arguments); status != 0)
        return status;

    if (arguments.direction == TBatchDirection::Encrypt && arguments.layout == TPageLayout::Classic &&
        !arguments.quiet)
        cli::WarnOfClassicLayout(arguments.files, stderr);
    cli::TCliHost host(arguments, cli::DetectTerminal());
    const TBatchOutcome outcome = RunBatch(arguments.direction, host, OptionsOf(arguments));
    host.EraseProgressBar();
    for (const TFileFailure& failure : outcome.failures)
        PutError(failure.message, failure.reason);
    if (arguments.keepGoing && (!arguments.quiet || !outcome.failures.empty()))
        PutError(std::to_string(host.WrittenCount()) + " written, " + std::to_string(host.KeptCount()) +
                 " kept, " + std::to_string(outcome.failures.size()) + " failed");
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PutError("cannot write the list of files to standard output");
        return ExitFailure;
    }
    switch (outcome.end) {
    case TBatchEnd::Done:
        return 0;
    case TBatchEnd::Foreseen:
        return ExitUsage;
    case TBatchEnd::Failed:
        break;
    }
    return ExitFailure;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args = cli::TakeCommandLine(argc, argv);
    const cli::TCliArguments arguments = cli::ParseCliArguments(args);
    if (!arguments.error.empty()) {
        PutUsageError(arguments.error);
        return ExitUsage;
    }
    if (arguments.help) {
        std::fputs(cli::UsageText, stdout);
        return 0;
    }
    if (arguments.version) {
        std::fputs("vantrell-cli " VANTRELL_VERSION "\n", stdout);
        return 0;
    }

    try {
        if (arguments.streaming) {
            cli::RunStream(arguments.direction, OptionsOf(arguments), !arguments.quiet, stdin, stdout);
            return 0;
        }
        return RunFiles(arguments);
    } catch (const Exception& failure) {
        PutError(failure.Message(), failure.Reason());
    } catch (const std::exception& failure) {
        PutError(failure.what());
    }
    return ExitFailure;
}
