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
#include "LayoutWarning.h"
#include "StreamMode.h"
#include "Terminal.h"
#include "Version.h"

using namespace vantrell;

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

void PutError(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

int RunFiles(const cli::TCliArguments& arguments)
{
    if (arguments.direction == TBatchDirection::Encrypt && arguments.layout == TPageLayout::Classic &&
        !arguments.quiet)
        cli::WarnOfClassicLayout(arguments.files, stderr);
    cli::TCliHost host(arguments, cli::DetectTerminal());
    const TBatchOutcome outcome = RunBatch(arguments.direction, host, {.layout = arguments.layout});
    host.EraseProgressBar();
    for (const TFileFailure& failure : outcome.failures)
        PutError(FailureReportText(failure.message));
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PutError("vantrell-cli: cannot write the list of files to standard output");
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
        PutError("vantrell-cli: " + arguments.error);
        PutError(cli::TryHelpText);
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
            cli::RunStream(arguments.direction, arguments.layout, !arguments.quiet, stdin, stdout);
            return 0;
        }
        return RunFiles(arguments);
    } catch (const Exception& failure) {
        PutError(FailureReportText(failure.Message()));
    } catch (const std::exception& failure) {
        PutError(std::string("vantrell-cli: ") + failure.what());
    }
    return ExitFailure;
}
