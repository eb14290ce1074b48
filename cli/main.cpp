// SPDX-License-Identifier: MIT
// vantrell-cli: the batch runs of the desktop window, from a terminal or a script.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <exception>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BatchRun.h"
#include "CliArguments.h"
#include "CliHost.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "Exception.h"
#include "FileIO.h"
#include "FolderList.h"
#include "Interrupt.h"
#include "JobRun.h"
#include "LargeBuffer.h"
#include "LayoutWarning.h"
#include "LockedPage.h"
#include "OutputPath.h"
#include "ProjectFile.h"
#include "Password.h"
#include "Processors.h"
#include "RunPlan.h"
#include "StandardError.h"
#include "StandardOutput.h"
#include "StreamMode.h"
#include "Terminal.h"
#include "Verify.h"
#include "Version.h"

using namespace vantrell;

namespace {

using cli::ExitFailure;
using cli::ExitInterrupted;
using cli::ExitUsage;
using cli::PutError;
using cli::PutErrorLine;

void PutUsageError(const std::string& message)
{
    PutError(message);
    PutErrorLine(cli::TryHelpText);
}

std::string SkippedText(const TSkipped& skipped) { return "skipped: " + skipped.path + " (" + skipped.reason + ")"; }

// A page's refusals name a file ("File %s is not a script page."); standard input is none.
std::string StreamMessage(std::string message)
{
    constexpr std::string_view file = "File standard input ";
    if (message.starts_with(file))
        message.replace(0, file.size(), "Standard input ");
    return message;
}

unsigned WorkerCount(unsigned asked)
{
    if (asked > 0)
        return asked;
    return cli::UsableProcessors();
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

// Made as the run writes into them.
std::vector<std::string> OutputFolders(const cli::TCliArguments& arguments, const TWalk& walk)
{
    if (arguments.inPlace || arguments.dryRun)
        return {};
    std::vector<std::string> folders = {arguments.outputDir};
    folders.insert(folders.end(), walk.folders.begin(), walk.folders.end());
    return folders;
}

int RunFiles(const cli::TCliArguments& arguments)
{
    cli::TCliHost host(arguments, cli::DetectTerminal());
    if (LocksPages(arguments) &&
        !cli::TPasswordSource(arguments.passwordFile, false, arguments.passwordVariable).Available()) {
        PutUsageError(NoPasswordText);
        return ExitUsage;
    }
    // Before anything is written: a run that would walk into its own output, or write two inputs to one path.
    const TRunPlan plan = PlanRun(cli::RunRequestOf(arguments, host.MayShowProgress()));
    if (plan.refusal != TRunRefusal::None) {
        PutUsageError(RefusalText(plan));
        return ExitUsage;
    }
    const TWalk& walk = plan.walk;
    cli::CatchInterrupt();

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
        .dryRun = arguments.dryRun,
        .folders = OutputFolders(arguments, walk),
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
        return cli::ExitDone;
    case TBatchEnd::Foreseen:
        return ExitUsage;
    case TBatchEnd::Failed:
        break;
    }
    return ExitFailure;
}

// The starting project file, never over one that exists.
int WriteStartingProject(const std::string& path)
{
    if (EntryKindOf(path) != TEntryKind::Absent) {
        PutUsageError(path + " already exists: init writes a new file only, so edit that one");
        return ExitUsage;
    }
    fileio::ReplaceWholeFile(path, cli::StartingProjectText);
    cli::PutOutputLine(path);
    return cli::ExitDone;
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
        if (arguments.init)
            return WriteStartingProject(arguments.project);
        if (arguments.verify)
            return cli::RunVerify(arguments);
        if (arguments.streaming) {
            const cli::TPasswordSource source(arguments.passwordFile, true, arguments.passwordVariable);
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
            try {
                cli::RunStream(arguments.direction, options, !arguments.quiet, stdin, stdout);
            } catch (const Exception& failure) {
                PutError(StreamMessage(failure.Message()), failure.Reason());
                return ExitFailure;
            }
            return cli::ExitDone;
        }
        return RunFiles(arguments);
    } catch (const Exception& failure) {
        PutError(failure.Message(), failure.Reason());
    } catch (const std::exception& failure) {
        PutError(failure.what());
    }
    return ExitFailure;
}
