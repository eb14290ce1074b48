// SPDX-License-Identifier: MIT
#include "HelpFile.h"

#include <QDir>
#include <QFileInfo>

namespace vantrell {

QString LocateHelpFile(const QString& currentDir, const QString& programDir)
{
    const QString name = QString::fromLatin1(HelpFileName);
    const QString inCurrent = QDir(currentDir).absoluteFilePath(name);
    const QString candidates[] = {
        inCurrent,
        QDir(programDir).absoluteFilePath(name),
        QDir::cleanPath(QDir(programDir).absoluteFilePath(QStringLiteral("../share/vantrell/") + name)),
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return inCurrent;
}

QString LocateHelpIndex(const QString& programDir)
{
    const QDir program(programDir);
    const QString candidates[] = {
        program.absoluteFilePath(QStringLiteral("help/index.html")),
        QDir::cleanPath(program.absoluteFilePath(QStringLiteral("../share/vantrell/help/index.html"))),
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return candidates[0];
}

} // namespace vantrell
