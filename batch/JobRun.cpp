// SPDX-License-Identifier: MIT
#include "JobRun.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "AheadPool.h"
#include "Exception.h"
#include "FileIO.h"
#include "FileMessages.h"
#include "OutputFolders.h"
#include "OutputPathState.h"
#include "PageStream.h"
#include "TransformFile.h"

namespace vantrell {
namespace {

void CopyStream(TByteSource& input, TByteSink& output)
{
    ForEachBlock(input, std::size_t{64} << 10, [&output](std::string_view block) { output.Append(block); });
}

// What a dry run makes of a file: nothing kept, every refusal met.
class TDiscardSink final : public TByteSink {
public:
    void Append(std::string_view) override {}
    bool Rewindable() const override { return true; }
};

// A save in place gives the page's name a new file: a link or another hard link to the old one would still hold its
// old text, which in place is to be gone.
std::string OldTextStays(const std::string& path, const TOutputPathState& state, const TJobOptions& options)
{
    const std::string where = state.link                ? "the file it names"
                              : state.otherNames == 1 ? "its other hard link"
                              : state.otherNames > 1  ? "its " + std::to_string(state.otherNames) + " other hard links"
                                                      : std::string();
    if (!where.empty() && !options.inPlaceOverLinks)
        throw Exception("Cannot replace " + path + " in place",
                        std::string(state.link ? "it is a symbolic link" : "it has other hard links") + ", and " +
                            where + " would keep the old text");
    return where;
}

// Streamed into new files beside the outputs, so a worker holds a few blocks whatever the file's size.
TPrepared PrepareOutput(TBatchDirection direction, const TJob& job, const TJobOptions& options,
                        TOutputFolders& folders)
{
    fileio::TInputFile input(job.input, job.from);
    TPrepared prepared;
    if (!options.backupSuffix.empty() && direction == TBatchDirection::Encrypt && !options.batch.refuseScriptPage)
        prepared.scriptPage = IsScriptPage(input);
    if (options.dryRun) {
        TDiscardSink discard;
        if (job.kind == TJobKind::Page)
            prepared.notes = TransformFile(direction, input, discard, job.input, options.batch);
        return prepared;
    }
    // A new output takes its input's bits, less the umask, as a copy does; a backup and a page replaced in place
    // keep the page's exactly.
    const unsigned bits = input.PermissionBits();
    folders.MakeFor(job.output);
    if (!options.backupSuffix.empty()) {
        fileio::TPathBelow backup = job.to;
        if (!backup.below.empty())
            backup.below += options.backupSuffix;
        prepared.original = std::make_unique<fileio::TSaveFile>(job.output + options.backupSuffix,
                                                                fileio::TNewFileMode{bits, true}, backup);
        CopyStream(input, *prepared.original);
    }
    prepared.output =
        std::make_unique<fileio::TSaveFile>(job.output, fileio::TNewFileMode{bits, options.inPlace}, job.to);
    if (job.kind == TJobKind::Copy)
        CopyStream(input, *prepared.output);
    else
        prepared.notes = TransformFile(direction, input, *prepared.output, job.input, options.batch);
    return prepared;
}

std::filesystem::path PathOf(std::string_view text)
{
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

// May the file at the job's output be replaced? Named as the input itself where it is one.
bool AskReplace(TBatchDirection direction, const TJob& job, TRunHost& host)
{
    std::error_code error;
    if (!std::filesystem::equivalent(PathOf(job.input), PathOf(job.output), error) || error)
        return host.AskOverwrite(job.output);
    const TReplacement with = job.kind == TJobKind::Copy            ? TReplacement::Copy
                              : direction == TBatchDirection::Encrypt ? TReplacement::ScriptPage
                                                                      : TReplacement::RestoredPage;
    return host.AskReplaceInput(job.output, with);
}

TPrepared Prepare(TBatchDirection direction, const TJob& job, const TJobOptions& options, TOutputFolders& folders)
{
    // Before a byte is read: such a page is refused whatever it holds.
    const std::string oldTextStays =
        options.inPlace ? OldTextStays(job.output, ExamineOutputPath(job.output), options) : std::string();
    TPrepared prepared = PrepareOutput(direction, job, options, folders);
    prepared.notes.oldTextStays = oldTextStays;
    return prepared;
}

void ExpectReplaceable(const std::string& path, const TOutputPathState& state)
{
    if (state.kind == TOutputPathState::TKind::Other)
        throw Exception(CannotCreateFile(path), state.reason);
}

// A Yes holds for the file asked about only: one put in its place while the question waited is asked about anew.
template <typename Ask>
bool MayReplace(Ask ask, const std::string& path, TOutputPathState asked)
{
    while (ask()) {
        const TOutputPathState now = ExamineOutputPath(path);
        ExpectReplaceable(path, now);
        if (now.kind == TOutputPathState::TKind::Absent || now.identity == asked.identity)
            return true;
        asked = now;
    }
    return false;
}

// Where a dry run would write: told to the host, which lists it in place of the path written.
void Plan(TRunHost& host, const TJobOptions& options, std::string_view verb, const std::string& path)
{
    if (options.dryRun)
        host.ListPlanned(verb, path);
}

TOutputFate CommitInPlace(const TJob& job, TPrepared& prepared, TRunHost& host, const TJobOptions& options,
                          fileio::TSaveSession& session)
{
    ExpectReplaceable(job.output, ExamineOutputPath(job.output));
    if (!options.backupSuffix.empty()) {
        const std::string backup = job.output + options.backupSuffix;
        const TOutputPathState state = ExamineOutputPath(backup);
        ExpectReplaceable(backup, state);
        // The backup may hold the only copy of the original.
        if (prepared.scriptPage && state.kind != TOutputPathState::TKind::Absent)
            throw Exception("Keeping " + backup + ": it is never replaced by a script page, and " + job.output +
                            " already is one");
        // A backup that cannot be kept leaves the page as it is.
        if (state.kind == TOutputPathState::TKind::File &&
            !MayReplace([&] { return host.AskOverwrite(backup); }, backup, state))
            return TOutputFate::Kept;
        Plan(host, options, "backup", backup);
        // On disk before the page is replaced: a crash between the two must not lose the old bytes.
        if (!options.dryRun)
            prepared.original->Commit();
    }
    Plan(host, options, "write", job.output);
    if (!options.dryRun)
        session.Commit(*prepared.output);
    return TOutputFate::Written;
}

TOutputFate Commit(TBatchDirection direction, const TJob& job, TPrepared& prepared, TRunHost& host,
                   const TJobOptions& options, fileio::TSaveSession& session)
{
    if (options.inPlace)
        return CommitInPlace(job, prepared, host, options, session);
    const std::string_view verb = job.kind == TJobKind::Page ? "write" : "copy";
    if (options.dryRun) {
        fileio::RefuseLinkOnTheWay(job.output, job.to);
        const TOutputPathState state = ExamineOutputPath(job.output);
        ExpectReplaceable(job.output, state);
        if (state.kind != TOutputPathState::TKind::Absent &&
            !MayReplace([&] { return AskReplace(direction, job, host); }, job.output, state))
            return TOutputFate::Kept;
        host.ListPlanned(verb, job.output);
        return TOutputFate::Written;
    }
    // A free name is taken at once; only a name something holds is looked at, and maybe asked about.
    if (session.CommitIfNew(*prepared.output))
        return TOutputFate::Written;
    // Judged as the path is: a link to a folder, a dangling link or a FIFO is never replaced.
    const TOutputPathState state = ExamineOutputPath(job.output);
    ExpectReplaceable(job.output, state);
        if (state.kind != TOutputPathState::TKind::Absent &&
            !MayReplace([&] { return AskReplace(direction, job, host); }, job.output, state))
        return TOutputFate::Kept;
    session.Commit(*prepared.output);
    return TOutputFate::Written;
}

// The files listed so far reach the disk whether the run ends done or failed.
TBatchOutcome FinishRun(TBatchOutcome outcome, int count, bool wholeRun, TRunHost& host,
                        fileio::TSaveSession& session, TOutputFolders& folders)
{
    try {
        session.Flush();
    } catch (const Exception& failure) {
        outcome.failures.push_back({count, {}, failure.Message(), failure.Reason()});
    }
    try {
        folders.Finish(wholeRun && outcome.failures.empty());
    } catch (const Exception& failure) {
        outcome.failures.push_back({count, {}, failure.Message(), failure.Reason()});
    }
    if (!outcome.failures.empty()) {
        outcome.end = TBatchEnd::Failed;
        return outcome;
    }
    host.CompletionPause();
    host.SetGaugeProgress(0);
    return outcome;
}

// Decrypt's first page, when locked, restored to nowhere: its password's failure before any file is written.
std::optional<TFileFailure> ProvePassword(TJobList& jobs, const TJobOptions& options)
{
    for (std::size_t i = 0; i < jobs.Size(); ++i) {
        const TJob& job = jobs.At(i);
        if (job.kind != TJobKind::Page)
            continue;
        try {
            fileio::TInputFile input(job.input);
            if (!ReadLockedHead(input))
                return std::nullopt;
            TDiscardSink discard;
            TransformFile(TBatchDirection::Decrypt, input, discard, job.input, options.batch);
        } catch (const Exception& failure) {
            return TFileFailure{static_cast<int>(i), job.input, failure.Message(), failure.Reason()};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// A file worked out beside others that failed is tried again alone, with the files before it done and none
// after it begun: a full disk then fails the file a run with one worker fails, and no earlier one.
TPrepared TakeInOrder(TAheadPool& pool, std::size_t index)
{
    if (!pool.WorksAhead())
        return pool.Take(index);
    try {
        TPrepared prepared = pool.Take(index);
        if (!prepared.Failed())
            return prepared;
    } catch (const Exception&) {
    }
    return pool.TakeAlone(index);
}

class TJobVector final : public TJobList {
public:
    explicit TJobVector(const std::vector<TJob>& jobs) : jobs_(jobs) {}
    std::size_t Size() const override { return jobs_.size(); }
    const TJob& At(std::size_t index) override { return jobs_[index]; }

private:
    const std::vector<TJob>& jobs_;
};

} // namespace

TBatchOutcome RunJobs(TBatchDirection direction, TJobList& jobs, TRunHost& host, const TJobOptions& given)
{
    TBatchOutcome outcome;
    TJobOptions options = given;
    if (!options.batch.keyring)
        options.batch.keyring =
            std::make_shared<TLockKeyring>([&host](bool twice) { return host.AskPassword(twice); });
    if (direction == TBatchDirection::Encrypt && options.batch.layout == TPageLayout::Locked && jobs.Size() > 0) {
        // The one derivation of the run, before any file is read; without a password nothing is touched.
        try {
            options.batch.keyring->RunKey();
        } catch (const Exception&) {
            outcome.end = TBatchEnd::Foreseen;
            return outcome;
        }
    }
    if (direction == TBatchDirection::Decrypt && !options.batch.keepGoing && !options.dryRun)
        if (auto failure = ProvePassword(jobs, options)) {
            outcome.failures.push_back(std::move(*failure));
            outcome.end = TBatchEnd::Failed;
            return outcome;
        }
    const int count = static_cast<int>(jobs.Size());
    host.SetGaugeMin(0);
    host.SetGaugeMax(count);
    fileio::TSaveSession session;
    TOutputFolders folders(options.folders);
    int reached = 0;
    {
        // Two items ahead per worker keep each busy while the caller saves, and bound the memory held.
        TAheadPool pool(jobs.Size(), options.workers, 2 * std::size_t{options.workers},
                        [&](std::size_t i) { return Prepare(direction, jobs.At(i), options, folders); });
        for (int i = 0; i < count && !host.StopAsked(); ++i, reached = i) {
            try {
                // Read before the question: with the output in the input's place, Yes writes its transformed form.
                TPrepared prepared = TakeInOrder(pool, static_cast<std::size_t>(i));
                const TJob& job = jobs.At(static_cast<std::size_t>(i));
                const TOutputFate fate = Commit(direction, job, prepared, host, options, session);
                if (!options.dryRun || fate == TOutputFate::Kept)
                    host.AppendOutput(job.output, fate);
                if (fate == TOutputFate::Written && (!prepared.notes.classicLimits.empty() ||
                                                     !prepared.notes.serverTag.empty() ||
                                                     !prepared.notes.oldTextStays.empty() ||
                                                     !prepared.notes.guessedSet.empty()))
                    outcome.notes.push_back({i, job.input, std::move(prepared.notes)});
                host.SetGaugeProgress(host.GaugeProgress() + 1);
                host.AddBytesDone(job.size);
            } catch (const Exception& failure) {
                outcome.failures.push_back(
                    {i, jobs.At(static_cast<std::size_t>(i)).input, failure.Message(), failure.Reason()});
                if (!options.batch.keepGoing)
                    break;
            }
        }
    }
    return FinishRun(std::move(outcome), count, reached == count, host, session, folders);
}

TBatchOutcome RunJobs(TBatchDirection direction, const std::vector<TJob>& jobs, TRunHost& host,
                      const TJobOptions& options)
{
    TJobVector list(jobs);
    return RunJobs(direction, list, host, options);
}

} // namespace vantrell
