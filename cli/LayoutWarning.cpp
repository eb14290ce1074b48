#include "LayoutWarning.h"

#include "Exception.h"
#include "FileIO.h"
#include "PageFile.h"
#include "PageStream.h"

namespace vantrell::cli {

std::string ClassicLayoutWarning(const std::string& name, std::string_view file)
{
    return ClassicLayoutWarning(name, ClassicLayoutLimits(file));
}

std::string ClassicLayoutWarning(const std::string& name, const std::vector<std::string>& limits)
{
    if (limits.empty())
        return {};
    std::string line = "vantrell-cli: warning: " + name + ": a browser will not show its classic page like the original: ";
    for (std::size_t i = 0; i < limits.size(); ++i)
        line += (i == 0 ? "" : "; ") + limits[i];
    line += " (--layout modern keeps it as it is)";
    return line;
}

void WarnOfClassicLayout(const std::vector<std::string>& files, std::FILE* err)
{
    for (const std::string& path : files) {
        // Only the head is read, and the rest only while it might not be UTF-8.
        std::vector<std::string> limits;
        try {
            fileio::TInputFile file(path);
            limits = ClassicLayoutLimits(file);
        } catch (const Exception&) {
            continue;
        }
        const std::string line = ClassicLayoutWarning(path, limits);
        if (!line.empty()) {
            std::fwrite(line.data(), 1, line.size(), err);
            std::fputc('\n', err);
        }
    }
}

} // namespace vantrell::cli
