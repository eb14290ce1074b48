// SPDX-License-Identifier: MIT
#include "OutputPathState.h"

#include <windows.h>

#include <optional>

#include "WideNames.h"

namespace vantrell {

TOutputPathState ExamineOutputPath(const std::string& path)
{
    using TKind = TOutputPathState::TKind;
    const std::optional<std::wstring> name = wide::SystemPath(path);
    if (!name)
        return {TKind::Absent, {}};
    const DWORD attributes = ::GetFileAttributesW(name->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {TKind::Absent, {}};
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {TKind::Other, "Is a directory"};
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return {TKind::Other, "Not a regular file"};
    return {TKind::File, {}};
}

} // namespace vantrell
