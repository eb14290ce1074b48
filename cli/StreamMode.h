#pragma once

#include <cstdio>

#include "BatchRun.h"

namespace vantrell::cli {

// "-o - -": the whole of `in` is taken as one file's bytes and its result written to `out`, the same bytes a run
// would save. Throws vantrell::Exception when either stream fails.
void RunStream(TBatchDirection direction, std::FILE* in, std::FILE* out);

} // namespace vantrell::cli
