// SPDX-License-Identifier: MIT
#include "StreamMode.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "Exception.h"
#include "FileIO.h"
#include "LayoutWarning.h"
#include "LockedPage.h"
#include "PageStream.h"
#include "StandardError.h"
#include "StreamSpool.h"
#include "TransformFile.h"

namespace vantrell::cli {

void RunStream(TBatchDirection direction, const TBatchOptions& options, bool warn, std::FILE* in, std::FILE* out)
{
    // Spooled first: the page operations read their input more than once.
    TStreamSpool input = MakeStreamSpool();
    {
        std::string buffer(DefaultStreamBlock, '\0');
        std::size_t got;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
            input.sink->Append(std::string_view(buffer).substr(0, got));
        if (std::ferror(in))
            throw Exception("Cannot read standard input");
    }

    const std::string name = "standard input";
    // The result reaches `out` only once complete, so a refusal writes nothing there.
    TStreamSpool result = MakeStreamSpool();
    // Where a file on a disk holds what the locked layout keeps secret, the run says so.
    const bool secret = direction == TBatchDirection::Encrypt ? options.layout == TPageLayout::Locked
                                                               : ReadLockedHead(*input.source).has_value();
    if (warn && secret && !input.folder.empty())
        PutError("note: the clear text is held in temporary files in " + input.folder + " until the run ends");
    const TFileNotes notes = TransformFile(direction, *input.source, *result.sink, name, options);
    if (warn)
        for (const std::string& line : RunWarnings({{0, name, notes}}))
            PutErrorLine(line);
    const auto fail = [] { throw Exception("Cannot write to standard output", std::strerror(errno)); };
    ForEachBlock(*result.source, DefaultStreamBlock, [out, &fail](std::string_view block) {
        if (std::fwrite(block.data(), 1, block.size(), out) != block.size())
            fail();
    });
    if (std::fflush(out) != 0)
        fail();
}

} // namespace vantrell::cli
