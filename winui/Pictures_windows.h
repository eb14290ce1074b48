// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace vantrell {

// The program's pictures (resources/*.xpm, compiled in as the C arrays they are) as icons with their transparency.
enum class TPicture { Program, MenuOpen, MenuEncrypt, MenuDecrypt, MenuAbout, FolderGlyph };

// Made once, kept until the program ends.
HICON PictureIcon(TPicture picture);

} // namespace vantrell
