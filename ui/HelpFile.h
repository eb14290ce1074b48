// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace vantrell {

inline constexpr char HelpFileName[] = "Help.chm";

// Where the help file is looked for, in order: the current folder, the program's folder, then the installed share
// folder beside it. When none holds it the current folder's path is still given, so opening it fails quietly.
QString LocateHelpFile(const QString& currentDir, const QString& programDir);

// The same help as web pages, for a desktop with no viewer of compiled help: help/index.html beside the program,
// then in the installed share folder. When neither holds it the first is given.
QString LocateHelpIndex(const QString& programDir);

} // namespace vantrell
