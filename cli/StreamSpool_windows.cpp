// SPDX-License-Identifier: MIT
#include "StreamSpool.h"

#include <windows.h>

#include "Exception.h"
#include "FileIO.h"
#include "WideNames.h"

namespace vantrell::cli {
namespace {

// Where no scratch file can be made, the bytes are held in memory.
class TMemory final : public TByteSource, public TByteSink {
public:
    void Append(std::string_view data) override { bytes_.append(data); }
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override
    {
        return TViewSource(bytes_).ReadAt(offset, buffer, size);
    }

private:
    std::string bytes_;
};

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
        spool.folder = TemporaryFolder();
    } catch (const Exception&) {
        auto memory = std::make_unique<TMemory>();
        spool.sink = memory.get();
        spool.source = std::move(memory);
    }
    return spool;
}

} // namespace vantrell::cli
