#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BatchRun.h"
#include "RunHost.h"
#include "SiteWalk.h"

// The companion's run over a list of jobs (SiteWalk.h): the batch run's flow and order, with files worked out
// ahead on several threads. The window keeps RunBatch.
namespace vantrell {

struct TJobOptions {
    TBatchOptions batch;
    unsigned workers = 1;     // files read and transformed at once, the caller among them; 1: all in order
    bool inPlace = false;     // each job's output is its input, replaced without a question
    std::string backupSuffix; // in place: the old file is kept at its path with this added first
    // Every step but the writing: inputs read and transformed, outputs examined and asked about, nothing created.
    bool dryRun = false;
};

// Every job in order: its output is examined, asked about, saved (TSaveSession) and listed on the one calling
// thread, in job order, whatever `workers` is; so the listing, the questions and the outcome are those of a run
// with one worker. The host's input list is not used. Ends as RunBatch does, after one flush of the new files.
TBatchOutcome RunJobs(TBatchDirection direction, const std::vector<TJob>& jobs, TRunHost& host,
                      const TJobOptions& options);

} // namespace vantrell
