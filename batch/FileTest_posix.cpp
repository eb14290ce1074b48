/*
 * Tests for a regular file; stat follows links to their target.
 */
#include "FileTest.h"

#include <sys/stat.h>

namespace vantrell {

bool IsExistingFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace vantrell
