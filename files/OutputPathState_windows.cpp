// SPDX-License-Identifier: MIT
#include "OutputPathState.h"

#include <windows.h>

#include <optional>

#include "FileHandle_windows.h"
#include "WideNames.h"

namespace vantrell {
namespace {

// The entry itself, a link not followed: what a rename over the path would replace.
TOutputPathState FileState(const std::wstring& name, DWORD attributes)
{
    TOutputPathState state;
    state.kind = TOutputPathState::TKind::File;
    state.link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // Asks for attributes only and shares everything, so a file that others hold open can still be
    // examined; the reparse flag opens a link itself, not its target.
    const fileio::detail::FileHandle file(::CreateFileW(
        name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    // Without the details the answer is still File with its link flag, but the identity stays all
    // zero.
    if (!file.Valid() || ::GetFileInformationByHandle(file.Get(), &info) == 0)
        return state;
    // Widened before the shift, since a 32-bit value cannot be shifted by 32: high 1 and low 5
    // give 4294967301.
    const auto join = [](DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; };
    state.identity = {
        info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
        join(info.nFileSizeHigh, info.nFileSizeLow),
        static_cast<std::int64_t>(join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime))};
    // The zero test keeps the unsigned subtraction from wrapping.
    state.otherNames = state.link || info.nNumberOfLinks == 0 ? 0 : info.nNumberOfLinks - 1;
    return state;
}

} // namespace

TOutputPathState ExamineOutputPath(const std::string& path)
{
    const std::optional<std::wstring> name = wide::SystemPath(path);
    if (!name)
        return {};
    const DWORD attributes = ::GetFileAttributesW(name->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {};
    // These attributes are the entry's own, and a link to a folder carries the directory flag too,
    // so it stops here and never reaches FileState.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return TOutputPathState::Other("Is a directory");
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return TOutputPathState::Other("Not a regular file");
    return FileState(*name, attributes);
}

} // namespace vantrell
