#pragma once

#include <QString>

namespace vantrell {

inline constexpr char HelpFileName[] = "Help.chm";

// Where the help file is looked for, in order: the current folder, the program's folder, then the installed share
// folder beside it. When none holds it the current folder's path is still given, so opening it fails quietly.
QString LocateHelpFile(const QString& currentDir, const QString& programDir);

} // namespace vantrell
