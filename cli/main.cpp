// vantrell-cli: the batch runs of the desktop window, from a terminal or a script.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <unistd.h>

#include "BatchRun.h"
#include "CliArguments.h"
#include "CliHost.h"
#include "Exception.h"
#include "StreamMode.h"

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
    cli::TCliHost host(arguments, {::isatty(STDIN_FILENO) == 1, ::isatty(STDERR_FILENO) == 1});
    try {
        RunBatch(arguments.direction, host);
    } catch (const Exception& failure) {
        host.EraseProgressBar();
        PutError(FailureReportText(failure.Message()));
        return ExitFailure;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PutError("vantrell-cli: cannot write the list of files to standard output");
        return ExitFailure;
    }
    return host.MessageShown() ? ExitUsage : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const cli::TCliArguments arguments = cli::ParseCliArguments(args);
    if (!arguments.error.empty()) {
        PutError("vantrell-cli: " + arguments.error);
        std::fputs(cli::UsageText, stderr);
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
            cli::RunStream(arguments.direction, stdin, stdout);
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
