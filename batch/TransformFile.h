// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "BatchRun.h"
#include "ByteStream.h"

namespace vantrell {

// What a run writes for one input file, streamed from `input` into `output`; `item` is what messages call it. On
// a refusal what was written is to be dropped (a TSaveFile not committed).
TFileNotes TransformFile(TBatchDirection direction, TByteSource& input, TByteSink& output, const std::string& item,
                         const TBatchOptions& options);

} // namespace vantrell
