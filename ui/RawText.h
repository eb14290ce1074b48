// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>
#include <string_view>

namespace vantrell {

// Paths and messages travel as bytes below the window; these are the only crossings to and from Qt text.
inline QString BytesToText(std::string_view bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

inline std::string TextToBytes(const QString& text)
{
    return QFile::encodeName(text).toStdString();
}

} // namespace vantrell
