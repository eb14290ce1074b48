#pragma once

#include "RunHost.h"
#include "BatchRun.h"
#include "FileIO.h"

namespace vantrell {

// How every run ends, the window's and the companion's: the files listed so far reach the disk whether the run ends
// done or failed (a failed flush is the failure of item `count`); then a done run pauses and sets the gauge back
// to 0, while a failed one keeps its gauge where it stopped.
TBatchOutcome FinishRun(TBatchOutcome outcome, int count, TRunHost& host, fileio::TSaveSession& session);

} // namespace vantrell
