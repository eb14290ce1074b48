// SPDX-License-Identifier: MIT
#include "StreamMode.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "Exception.h"
#include "FileIO.h"
#include "LayoutWarning.h"
#include "PageStream.h"
#include "StandardError.h"
#include "TransformFile.h"

namespace vantrell::cli {
namespace {

// Bytes spooled to a scratch file, or held in memory where the system has no room for one.
class TSpool final : public TByteSource, public TByteSink {
public:
    TSpool()
    {
        try {
            file_ = std::make_unique<fileio::TScratchFile>();
        } catch (const Exception&) {
            file_.reset();
        }
    }
    void Append(std::string_view data) override
    {
        if (file_)
            file_->Append(data);
        else
            memory_.append(data);
    }
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override
    {
        if (file_)
            return file_->ReadAt(offset, buffer, size);
        return TViewSource(memory_).ReadAt(offset, buffer, size);
    }

private:
    std::unique_ptr<fileio::TScratchFile> file_;
    std::string memory_;
};

} // namespace

void RunStream(TBatchDirection direction, const TBatchOptions& options, bool warn, std::FILE* in, std::FILE* out)
{
    // Spooled first: the page operations read their input more than once.
    TSpool input;
    {
        std::string buffer(DefaultStreamBlock, '\0');
        std::size_t got;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
            input.Append(std::string_view(buffer).substr(0, got));
        if (std::ferror(in))
            throw Exception("Cannot read standard input");
    }

    const std::string name = "standard input";
    // The result reaches `out` only once complete, so a refusal writes nothing there.
    TSpool result;
    const TFileNotes notes = TransformFile(direction, input, result, name, options);
    if (warn)
        for (const std::string& line : RunWarnings({{0, name, notes}}))
            PutErrorLine(line);
    const auto fail = [] { throw Exception("Cannot write to standard output", std::strerror(errno)); };
    ForEachBlock(result, DefaultStreamBlock, [out, &fail](std::string_view block) {
        if (std::fwrite(block.data(), 1, block.size(), out) != block.size())
            fail();
    });
    if (std::fflush(out) != 0)
        fail();
}

} // namespace vantrell::cli
