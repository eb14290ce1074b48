// SPDX-License-Identifier: MIT
#include "JobRun.h"

#include <utility>

#include "AheadPool.h"
#include "Exception.h"
#include "FileIO.h"
#include "FileMessages.h"
#include "FileTest.h"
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

// Streamed into new files beside the outputs, so a worker holds a few blocks whatever the file's size.
TPrepared Prepare(TBatchDirection direction, const TJob& job, const TJobOptions& options)
{
    fileio::TInputFile input(job.input);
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
    if (!options.backupSuffix.empty()) {
        prepared.original = std::make_unique<fileio::TSaveFile>(job.output + options.backupSuffix,
                                                                fileio::TNewFileMode{bits, true});
        CopyStream(input, *prepared.original);
    }
    prepared.output = std::make_unique<fileio::TSaveFile>(job.output, fileio::TNewFileMode{bits, options.inPlace});
    if (job.kind == TJobKind::Copy)
        CopyStream(input, *prepared.output);
    else
        prepared.notes = TransformFile(direction, input, *prepared.output, job.input, options.batch);
    return prepared;
}

void ExpectReplaceable(const std::string& path, const TOutputPathState& state)
{
    if (state.kind == TOutputPathState::TKind::Other)
        throw Exception(CannotCreateFile(path), state.reason);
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
        if (state.kind == TOutputPathState::TKind::File && !host.AskOverwrite(backup))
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

TOutputFate Commit(const TJob& job, TPrepared& prepared, TRunHost& host, const TJobOptions& options,
                   fileio::TSaveSession& session)
{
    if (options.inPlace)
        return CommitInPlace(job, prepared, host, options, session);
    const std::string_view verb = job.kind == TJobKind::Page ? "write" : "copy";
    if (options.dryRun) {
        const TOutputPathState state = ExamineOutputPath(job.output);
        ExpectReplaceable(job.output, state);
        if (state.kind != TOutputPathState::TKind::Absent && !host.AskOverwrite(job.output))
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
    if (state.kind != TOutputPathState::TKind::Absent && !host.AskOverwrite(job.output))
        return TOutputFate::Kept;
    session.Commit(*prepared.output);
    return TOutputFate::Written;
}

// The files listed so far reach the disk whether the run ends done or failed.
TBatchOutcome FinishRun(TBatchOutcome outcome, int count, TRunHost& host, fileio::TSaveSession& session)
{
    try {
        session.Flush();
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
    const int count = static_cast<int>(jobs.Size());
    host.SetGaugeMin(0);
    host.SetGaugeMax(count);
    fileio::TSaveSession session;
    {
        // Two items ahead per worker keep each busy while the caller saves, and bound the memory held.
        TAheadPool pool(jobs.Size(), options.workers, 2 * std::size_t{options.workers},
                        [&](std::size_t i) { return Prepare(direction, jobs.At(i), options); });
        for (int i = 0; i < count && !host.StopAsked(); ++i) {
            try {
                // Read before the question: with the output in the input's place, Yes writes its transformed form.
                TPrepared prepared = pool.Take(static_cast<std::size_t>(i));
                const TJob& job = jobs.At(static_cast<std::size_t>(i));
                const TOutputFate fate = Commit(job, prepared, host, options, session);
                if (!options.dryRun || fate == TOutputFate::Kept)
                    host.AppendOutput(job.output, fate);
                if (fate == TOutputFate::Written &&
                    (!prepared.notes.classicLimits.empty() || !prepared.notes.serverTag.empty()))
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
    return FinishRun(std::move(outcome), count, host, session);
}

TBatchOutcome RunJobs(TBatchDirection direction, const std::vector<TJob>& jobs, TRunHost& host,
                      const TJobOptions& options)
{
    TJobVector list(jobs);
    return RunJobs(direction, list, host, options);
}

} // namespace vantrell
