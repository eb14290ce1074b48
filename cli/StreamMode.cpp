#include "StreamMode.h"

#include <string>

#include "Exception.h"
#include "LayoutWarning.h"
#include "PageFile.h"
#include "ServerCode.h"

namespace vantrell::cli {

void RunStream(TBatchDirection direction, TPageLayout layout, bool warn, bool refuseServerCode, std::FILE* in,
               std::FILE* out)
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
    if (encrypt && refuseServerCode) {
        if (const std::string_view tag = FindServerCodeTag(data); !tag.empty())
            throw Exception(ServerCodeMessage(name, tag));
    }
    if (encrypt && layout == TPageLayout::Classic && warn) {
        const std::string line = ClassicLayoutWarning(name, data);
        if (!line.empty())
            std::fprintf(stderr, "%s\n", line.c_str());
    }
    const std::string text = encrypt
        ? MakePageBytes(std::move(data), layout, name)
        : RestorePageBytes(std::move(data), name);
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0)
        throw Exception("Stream write error");
}

} // namespace vantrell::cli
