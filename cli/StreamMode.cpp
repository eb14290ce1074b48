#include "StreamMode.h"

#include <string>

#include "Exception.h"
#include "LayoutWarning.h"
#include "PageFile.h"
#include "ServerCode.h"

namespace vantrell::cli {

void RunStream(TBatchDirection direction, const TBatchOptions& options, bool warn, std::FILE* in, std::FILE* out)
{
    std::string data;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        data.append(buffer, got);
    if (std::ferror(in))
        throw Exception("Cannot read standard input");

    const std::string name = "standard input";
    const bool encrypt = direction == TBatchDirection::Encrypt;
    if (encrypt && options.refuseServerCode) {
        if (const std::string_view tag = FindServerCodeTag(data); !tag.empty())
            throw Exception(ServerCodeMessage(name, tag));
    }
    if (encrypt && options.layout == TPageLayout::Classic && warn) {
        const std::string line = ClassicLayoutWarning(name, data);
        if (!line.empty())
            std::fprintf(stderr, "%s\n", line.c_str());
    }
    const std::string text = encrypt
        ? MakePageBytes(std::move(data), options.layout, name, options.fallbackCharset)
        : RestorePageBytes(std::move(data), name);
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0)
        throw Exception("Stream write error");
}

} // namespace vantrell::cli
