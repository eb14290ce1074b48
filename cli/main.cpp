// SPDX-License-Identifier: MIT
// vantrell-cli: the batch runs of the desktop window, from a terminal or a script.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <exception>
#include <cstdint>
#include <string>
#include <vector>

#include "BatchRun.h"
#include "CliArguments.h"
#include "CliHost.h"
#include "CommandLine.h"
#include "Exception.h"
#include "FileIO.h"
#include "Interrupt.h"
#include "JobRun.h"
#include "LargeBuffer.h"
#include "LayoutWarning.h"
#include "LockedPage.h"
#include "OutputPath.h"
#include "Password.h"
#include "Processors.h"
#include "StandardError.h"
#include "StandardOutput.h"
#include "StreamMode.h"
#include "Terminal.h"
#include "Verify.h"
#include "Version.h"

using namespace vantrell;

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
constexpr int ExitInterrupted = 130;  // as a shell reports a program ended by Ctrl+C

using cli::PutError;
using cli::PutErrorLine;

void PutUsageError(const std::string& message)
{
    PutError(message);
    PutErrorLine(cli::TryHelpText);
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string SkippedText(const TSkipped& skipped) { return "skipped: " + skipped.path + " (" + skipped.reason + ")"; }

unsigned WorkerCount(unsigned asked)
{
    if (asked > 0)
        return asked;
    return cli::UsableProcessors();
}

TWalk WalkArguments(const cli::TCliArguments& arguments, bool sizes)
{
    const TWalkOptions options{
        .recursive = arguments.recursive,
        .pagesOnly = arguments.pagesOnly,
        .pages = arguments.pages,
        .sizes = sizes,
    };
    return WalkInputs(arguments.files, arguments.inPlace ? std::string() : arguments.outputDir, options,
                      NativePathRules);
}

// Before anything is written: a run that would walk into its own output, or write two inputs to one path.
int RefuseRun(const cli::TCliArguments& arguments, const TWalk& walk)
{
    if (arguments.recursive && !arguments.inPlace)
        if (const auto inside = FindOutputInsideInput(arguments.outputDir, arguments.files)) {
            PutUsageError("the output folder " + Quoted(arguments.outputDir) + " lies inside the input folder " +
                          Quoted(arguments.files[*inside]));
            return ExitUsage;
        }
    if (const auto clash = FindJobClash(walk.jobs, NativePathRules)) {
        PutUsageError(Quoted(walk.jobs[clash->first].input) + " and " + Quoted(walk.jobs[clash->second].input) +
                      " would both be written to " + Quoted(walk.jobs[clash->second].output));
        return ExitUsage;
    }
    return 0;
}

TBatchOptions OptionsOf(const cli::TCliArguments& arguments, std::shared_ptr<TLockKeyring> keyring)
{
    return {
        .keepGoing = arguments.keepGoing,
        .layout = arguments.layout,
        .fallbackCharset = arguments.fallbackCharset,
        .refuseServerCode = !arguments.force,
        .refuseScriptPage = !arguments.force,
        .keyring = std::move(keyring),
    };
}

bool LocksPages(const cli::TCliArguments& arguments)
{
    return arguments.direction == TBatchDirection::Encrypt && arguments.layout == TPageLayout::Locked;
}

// The run's keyring, asking `ask` for the password when first needed; the test seam fixes its salt and nonces.
std::shared_ptr<TLockKeyring> MakeKeyring(const cli::TCliArguments& arguments, TLockKeyring::TAsk ask)
{
    auto keyring = std::make_shared<TLockKeyring>(std::move(ask));
    if (std::getenv(cli::FixedLockVariable) != nullptr && LocksPages(arguments)) {
        PutError(std::string("warning: ") + cli::FixedLockVariable +
                 " is set: every page gets a fixed salt and counted nonces, for tests only");
        keyring->FixForTests(std::string(LockSaltSize, '\x5A'), std::string(crypto::NonceSize, '\0'));
    }
    return keyring;
}

constexpr const char* NoPasswordText =
    "--layout locked needs a password: --password-file FILE, the environment variable VANTRELL_PASSWORD, or a "
    "terminal to type it at";

void MakeOutputFolders(const cli::TCliArguments& arguments, const TWalk& walk)
{
    if (arguments.inPlace || arguments.dryRun)
        return;
    fileio::MakeFolders(arguments.outputDir);
    MakeWalkFolders(walk, arguments.outputDir);
}

int RunFiles(const cli::TCliArguments& arguments)
{
    cli::TCliHost host(arguments, cli::DetectTerminal());
    if (LocksPages(arguments) && !cli::TPasswordSource(arguments.passwordFile, false).Available()) {
        PutUsageError(NoPasswordText);
        return ExitUsage;
    }
    const TWalk walk = WalkArguments(arguments, host.MayShowProgress());
    if (const int status = RefuseRun(arguments, walk); status != 0)
        return status;
    cli::CatchInterrupt();
    MakeOutputFolders(arguments, walk);

    std::uint64_t bytes = 0;
    for (const TJob& job : walk.jobs)
        bytes += job.size;
    if (!arguments.quiet)
        for (const TSkipped& skipped : walk.skipped)
            PutErrorLine(SkippedText(skipped));
    host.SetRunSize(walk.jobs.size(), bytes);
    const TJobOptions options{
        .batch = OptionsOf(arguments, MakeKeyring(arguments, [&host](bool twice) { return host.AskPassword(twice); })),
        .workers = WorkerCount(arguments.workers),
        .inPlace = arguments.inPlace,
        .backupSuffix = arguments.backupSuffix,
        .inPlaceOverLinks = arguments.force,
        .dryRun = arguments.dryRun,
    };
    const TBatchOutcome outcome = RunJobs(arguments.direction, walk.jobs, host, options);
    host.EraseProgressBar();
    if (!arguments.quiet)
        for (const std::string& line : cli::RunWarnings(outcome.notes))
            PutErrorLine(line);
    for (const TFileFailure& failure : outcome.failures)
        PutError(failure.message, failure.reason);
    if (arguments.keepGoing && (!arguments.quiet || !outcome.failures.empty()))
        PutError(std::to_string(host.WrittenCount()) + " written, " + std::to_string(host.KeptCount()) +
                 " kept, " + std::to_string(outcome.failures.size()) + " failed");
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PutError("cannot write the list of files to standard output");
        return ExitFailure;
    }
    if (cli::Interrupted()) {
        PutError("interrupted");
        return ExitInterrupted;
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
    vantrell::KeepBuffersForReuse();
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
        cli::PutOutputLine("vantrell-cli " VANTRELL_VERSION);
        return 0;
    }

    try {
        if (arguments.verify)
            return cli::RunVerify(arguments);
        if (arguments.streaming) {
            const cli::TPasswordSource source(arguments.passwordFile, true);
            const TBatchOptions options = OptionsOf(arguments, MakeKeyring(arguments, [&](bool twice) {
                                                        return cli::TakePassword(source, twice, arguments.quiet);
                                                    }));
            if (LocksPages(arguments)) {
                // Before standard input is read: without a password nothing is written.
                if (!source.Available()) {
                    PutUsageError(NoPasswordText);
                    return ExitUsage;
                }
                options.keyring->RunKey("standard input");
            }
            cli::RunStream(arguments.direction, options, !arguments.quiet, stdin, stdout);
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
