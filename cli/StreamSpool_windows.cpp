// SPDX-License-Identifier: MIT
#include "StreamSpool.h"

#include <windows.h>

#include "Exception.h"
#include "FileIO.h"
#include "WideNames.h"

namespace vantrell::cli {
namespace {

std::string TemporaryFolder()
{
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH)
        return "the folder for temporary files";
    return wide::ToUtf8(std::wstring_view(folder, length)).value_or("the folder for temporary files");
}

} // namespace

// Windows has no anonymous memory file a program can read back by position as a file: the scratch file is a
// temporary one, deleted on close, which the system keeps in its cache where it can; the run says where it is.
TStreamSpool MakeStreamSpool()
{
    TStreamSpool spool;
    try {
        auto file = std::make_unique<fileio::TScratchFile>();
        spool.sink = file.get();
        spool.source = std::move(file);
    } catch (const Exception&) {
        return MemoryStreamSpool();
    }
    spool.folder = TemporaryFolder();
    return spool;
}

} // namespace vantrell::cli
