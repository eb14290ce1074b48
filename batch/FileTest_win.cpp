/*
 * Tests a path through the ANSI call; a failed lookup counts as no file.
 */
#include "FileTest.h"

#include <windows.h>

namespace vantrell {

bool IsExistingFile(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace vantrell
