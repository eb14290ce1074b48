/*
 * Tests a UTF-8 path through the wide call.
 */
#include "FileTest.h"

#include <windows.h>

#include <optional>

#include "WideNames.h"

namespace vantrell {

bool IsExistingFile(const std::string& path)
{
    const std::optional<std::wstring> name = wide::FromUtf8(path);
    // A path that does not convert counts as no file, without asking the system.
    if (!name)
        return false;
    const DWORD attributes = ::GetFileAttributesW(name->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

} // namespace vantrell
