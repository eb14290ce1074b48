// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "BatchRun.h"
#include "RunHost.h"
#include "SiteWalk.h"

// The one run flow, driven by the window (RunBatch) and the companion: each job's input is opened and
// transformed, its output examined, asked about, saved (TSaveSession) and listed, and the run ends with one flush.
namespace vantrell {

// The jobs of a run by index. The companion's are all known before it starts; the window's are read from its
// list as the run reaches each item.
class TJobList {
public:
    virtual ~TJobList() = default;
    virtual std::size_t Size() const = 0;
    // Job `index`: first asked for where its input is opened, then where it is saved and where it fails. With more
    // than one worker, from several threads at once.
    virtual const TJob& At(std::size_t index) = 0;
};

struct TJobOptions {
    TBatchOptions batch;
    unsigned workers = 1;     // files read and transformed at once, the caller among them; 1: all in order
    bool inPlace = false;     // each job's output is its input, replaced without a question
    std::string backupSuffix; // in place: the old file is kept at its path with this added first
    // In place, a link or a file with other hard links is replaced too, the file's other names keeping the old
    // text (noted in the file's notes); otherwise it fails.
    bool inPlaceOverLinks = false;
    // Every step but the writing: inputs read and transformed, outputs examined and asked about, nothing created.
    bool dryRun = false;
    // The folders the run is to give, parents first: each made when a file is first written into it, the ones
    // nothing went into made at the end of a whole run, and those a failed or stopped run made and left empty
    // removed. Empty: the outputs' folders are there already.
    std::vector<std::string> folders;
};

// Every job in order: its output is examined, asked about, saved and listed on the one calling thread, in job
// order, whatever `workers` is; so the listing, the questions and the outcome are those of a run with one worker.
// A failure of a job (vantrell::Exception) stops the run there unless keepGoing; the jobs before it stay done and
// listed. Decrypt proves the password on the first page first when that one is locked (unless keepGoing), so
// a wrong or missing password fails the run with nothing written. The files saved reach the disk however the run ends (a failed flush is the failure of the job count);
// then a done run pauses and sets the gauge back to 0, while a failed one keeps its gauge where it stopped.
TBatchOutcome RunJobs(TBatchDirection direction, TJobList& jobs, TRunHost& host, const TJobOptions& options);
TBatchOutcome RunJobs(TBatchDirection direction, const std::vector<TJob>& jobs, TRunHost& host,
                      const TJobOptions& options);

} // namespace vantrell
