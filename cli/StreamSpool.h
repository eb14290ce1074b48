// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "PageStream.h"

namespace vantrell::cli {

// What stream mode holds a page in while it works, which may be clear text: one file per system.
struct TStreamSpool {
    std::unique_ptr<TByteSource> source;
    TByteSink* sink = nullptr;  // the same object, written to first
    // Empty where nothing reaches a disk (Linux: an anonymous memory file); else the folder it spools to, for the
    // run to say.
    std::string folder;
};

TStreamSpool MakeStreamSpool();

// Where the system's own spool cannot be made: held in the process's own memory, never spooled to a disk.
TStreamSpool MemoryStreamSpool();

} // namespace vantrell::cli
