// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>

#include "BatchRun.h"

namespace vantrell::cli {

// "-o - -": all of `in` is taken as one file's bytes and its result written to `out`, the same bytes a run
// with `options` would save. Throws vantrell::Exception when either stream fails, or, with
// `options.refuseServerCode`, when Encrypt meets server-side code. With the classic layout and `warn`, what the
// classic page will show differently goes to standard error.
void RunStream(TBatchDirection direction, const TBatchOptions& options, bool warn, std::FILE* in, std::FILE* out);

} // namespace vantrell::cli
