// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace vantrell {

// The program's pictures (resources/*.xpm, compiled in as the C arrays they are) as icons with their transparency.
enum class TPicture { Program, MenuOpen, MenuEncrypt, MenuDecrypt, MenuAbout, FolderGlyph };

// Made once per size, kept until the program ends; `size` pixels square (the picture's own size for 0). The
// folder glyph is transparent where it has its bottom-left pixel's colour.
HICON PictureIcon(TPicture picture, int size = 0);

} // namespace vantrell
