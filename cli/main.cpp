// SPDX-License-Identifier: MIT
// vantrell-cli: the batch runs of the desktop window, from a terminal or a script.
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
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
#include "FixedLock.h"
#include "FolderList.h"
#include "Interrupt.h"
#include "JobRun.h"
#include "LargeBuffer.h"
#include "LayoutWarning.h"
#include "LockedPage.h"
#include "Manifest.h"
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
        .detectCharset = !arguments.charsetNamed,
        .refuseServerCode = !arguments.force,
        .refuseScriptPage = !arguments.force,
        .keyring = std::move(keyring),
        .clearHead = arguments.clearHead,
        .lockedTexts = arguments.lockedTexts,
    };
}

bool LocksPages(const cli::TCliArguments& arguments)
{
    return arguments.direction == TBatchDirection::Encrypt && arguments.layout == TPageLayout::Locked;
}

// The run's keyring, asking `ask` for the password when first needed; the test seam fixes its salt and nonces.
std::shared_ptr<TLockKeyring> MakeKeyring(const cli::TCliArguments& arguments, TLockKeyring::TAsk ask)
{
    auto keyring = std::make_shared<TLockKeyring>(
        std::move(ask), arguments.lockSalt && LocksPages(arguments) ? arguments.lockRounds : DefaultLockIterations);
    if (arguments.lockSalt && LocksPages(arguments))
        keyring->KeepSalt(*arguments.lockSalt);
    if (LocksPages(arguments) && cli::FixLockForTests(*keyring))
        PutError(std::string("warning: ") + cli::FixedLockVariable +
                 " is set: every page gets a fixed salt and counted nonces, for tests only");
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

// The locked form's words, as a short mark that changes with any of them (FNV-1a over each text and its end).
std::string FormMarkOf(const TLockedTexts& texts)
{
    std::uint64_t hash = 14695981039346656037u;
    for (const std::string* text : {&texts.title, &texts.prompt, &texts.remember, &texts.button, &texts.wrong,
                                    &texts.empty, &texts.busy, &texts.noCrypto})
        for (const char c : *text + '\0')
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    constexpr char hex[] = "0123456789abcdef";
    std::string mark;
    for (int shift = 60; shift >= 0; shift -= 4)
        mark += hex[(hash >> shift) & 15];
    return mark;
}

// What shapes a page, as the manifest compares it between runs.
std::string PageOptionsOf(const cli::TCliArguments& arguments)
{
    if (arguments.direction == TBatchDirection::Decrypt)
        return "decrypt";
    static const char* const layouts[] = {"classic", "modern", "locked"};
    return std::string("encrypt layout=") + layouts[static_cast<int>(arguments.layout)] +
           " charset=" + std::to_string(static_cast<int>(arguments.fallbackCharset)) +
           // A named set decides; without one the detector's answer may differ.
           (arguments.charsetNamed ? " named" : "") +
           " force=" + (arguments.force ? "1" : "0") + (arguments.clearHead ? " clear-head" : "") +
           // Pages written before the form took words of its own are the Chinese set's.
           (arguments.lockedTexts && LocksPages(arguments) &&
                    FormMarkOf(*arguments.lockedTexts) != FormMarkOf(BuiltInLockedTexts(TFormLanguage::Chinese))
                ? " form=" + FormMarkOf(*arguments.lockedTexts)
                : "") +
           // Pages locked under a salt kept since are written again under it, once.
           ((arguments.lockSalt || arguments.keepSalt) && LocksPages(arguments)
                ? " salt=kept" + std::to_string(arguments.lockSalt ? arguments.lockRounds : DefaultLockIterations)
                : "");
}

// The companion's host, with what an incremental run adds: outputs this program wrote are replaced without a
// question, and each output's fate is kept for the next manifest.
class TIncrementalHost final : public TRunHost {
public:
    TIncrementalHost(cli::TCliHost& host, const std::vector<std::string>& ours) : host_(host), ours_(ours.begin(), ours.end()) {}

    void SetGaugeMin(int value) override { host_.SetGaugeMin(value); }
    void SetGaugeMax(int value) override { host_.SetGaugeMax(value); }
    int GaugeProgress() override { return host_.GaugeProgress(); }
    void SetGaugeProgress(int value) override { host_.SetGaugeProgress(value); }
    bool AskOverwrite(const std::string& outputPath) override
    {
        return ours_.contains(outputPath) || host_.AskOverwrite(outputPath);
    }
    bool AskReplaceInput(const std::string& path, TReplacement with) override
    {
        return host_.AskReplaceInput(path, with);
    }
    void AppendOutput(const std::string& path, TOutputFate fate) override
    {
        fates_[path] = fate;
        host_.AppendOutput(path, fate);
    }
    void CompletionPause() override { host_.CompletionPause(); }
    void AddBytesDone(std::uint64_t bytes) override { host_.AddBytesDone(bytes); }
    void ListPlanned(std::string_view verb, const std::string& path) override { host_.ListPlanned(verb, path); }
    bool StopAsked() override { return host_.StopAsked(); }
    std::optional<crypto::TSecret> AskPassword(bool twice) override { return host_.AskPassword(twice); }

    const std::map<std::string, TOutputFate>& Fates() const { return fates_; }

private:
    cli::TCliHost& host_;
    std::set<std::string> ours_;
    std::map<std::string, TOutputFate> fates_;
};

// After the run: the outputs of sources that are gone, and the manifest of what is there now.
void FinishIncremental(const cli::TCliArguments& arguments, TIncrementalRun& held, const TManifest& last,
                       const TIncrementalHost& host, bool whole)
{
    for (const TJob& job : held.jobs) {
        const auto fate = host.Fates().find(job.output);
        if (fate != host.Fates().end() && fate->second == TOutputFate::Written)
            RecordOutput(held, job.output, arguments.outputDir);
        else
            KeepLastEntry(held, last, job.output, arguments.outputDir);
    }
    // A run that stopped early removes nothing: its walk may not have reached what it would keep.
    for (const std::string& gone : held.removed) {
        if (!whole) {
            KeepLastEntry(held, last, gone, arguments.outputDir);
            continue;
        }
        std::error_code error;
        if (std::filesystem::remove(std::filesystem::path(std::u8string(gone.begin(), gone.end())), error))
            cli::PutOutputLine("removed: " + gone);
        else
            KeepLastEntry(held, last, gone, arguments.outputDir);
    }
    if (!arguments.quiet)
        for (const std::string& kept : held.changedAndGone)
            PutErrorLine("kept: " + kept + " (its source is gone, but it was changed since it was written)");
    // Unchanged, the manifest is not written again: a re-run that finds nothing to do writes nothing.
    if (!held.next.empty() || !last.empty()) {
        if (ManifestsDiffer(held.next, last)) {
            fileio::MakeFolders(arguments.outputDir);
            WriteManifest(arguments.outputDir, held.next);
        }
    }
}

int RunFiles(const cli::TCliArguments& arguments)
{
    cli::TCliHost host(arguments, cli::DetectTerminal());
    if (LocksPages(arguments) &&
        !cli::TPasswordSource(arguments.passwordFile, false, arguments.passwordFd, arguments.passwordVariable)
             .Available()) {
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

    const bool incremental = arguments.incremental && !arguments.inPlace && !arguments.streaming;
    TManifest last;
    TIncrementalRun held;
    if (incremental) {
        last = ReadManifest(arguments.outputDir);
        // The run that first keeps a salt writes every page under it.
        const bool newSalt = arguments.keepSalt && !arguments.lockSalt;
        held = HoldAgainstManifest(last, walk.jobs, arguments.outputDir, PageOptionsOf(arguments),
                                   arguments.full || newSalt);
    }
    const std::vector<TJob>& jobs = incremental ? held.jobs : walk.jobs;
    TIncrementalHost incrementalHost(host, held.ours);
    TRunHost& runHost = incremental ? static_cast<TRunHost&>(incrementalHost) : host;

    std::uint64_t bytes = 0;
    for (const TJob& job : jobs)
        bytes += job.size;
    if (!arguments.quiet)
        for (const TSkipped& skipped : walk.skipped)
            PutErrorLine(SkippedText(skipped));
    host.SetRunSize(jobs.size(), bytes);
    const TJobOptions options{
        .batch = OptionsOf(arguments, MakeKeyring(arguments, [&host](bool twice) { return host.AskPassword(twice); })),
        .workers = WorkerCount(arguments.workers),
        .inPlace = arguments.inPlace,
        .backupSuffix = arguments.backupSuffix,
        .inPlaceOverLinks = arguments.force,
        .dryRun = arguments.dryRun,
        .folders = OutputFolders(arguments, walk),
    };
    const TBatchOutcome outcome = RunJobs(arguments.direction, jobs, runHost, options);
    host.EraseProgressBar();
    if (arguments.keepSalt && !arguments.lockSalt && !arguments.dryRun)
        if (const std::optional<std::string> salt = options.batch.keyring->RunSalt()) {
            cli::KeepSaltInProject(arguments.project, *salt, DefaultLockIterations);
            if (!arguments.quiet)
                PutErrorLine("the salt and rounds are kept in " + arguments.project);
        }
    if (incremental && arguments.dryRun) {
        for (const std::string& gone : held.removed)
            cli::PutOutputLine("remove " + gone);
    } else if (incremental) {
        const bool whole = !cli::Interrupted() && (outcome.end == TBatchEnd::Done || arguments.keepGoing);
        FinishIncremental(arguments, held, last, incrementalHost, whole);
    }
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
            const cli::TPasswordSource source(arguments.passwordFile, true, arguments.passwordFd,
                                              arguments.passwordVariable);
            const TBatchOptions options = OptionsOf(arguments, MakeKeyring(arguments, [&](bool twice) {
                                                        return cli::TakePassword(source, twice, arguments.quiet);
                                                    }));
            if (LocksPages(arguments)) {
                // Before standard input is read: without a password nothing is written.
                if (!source.Available()) {
                    PutUsageError(NoPasswordText);
                    return ExitUsage;
                }
                // A password refused has been said why; like a run of files, that is a usage error.
                try {
                    options.keyring->RunKey("standard input");
                } catch (const Exception& failure) {
                    PutError(failure.Message(), failure.Reason());
                    return ExitUsage;
                }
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
