// SPDX-License-Identifier: MIT
#include "NoSettings.h"

#include <QSettings>

namespace vantrell {

// A folder that can never exist: reads find nothing, writes fail quietly, and no file is made anywhere.
void KeepNoSettings()
{
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

} // namespace vantrell
