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

// The window's own texts (form/Texts.h), which are UTF-8 whatever the system's names are.
inline QString QtText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string TextToBytes(const QString& text)
{
    return QFile::encodeName(text).toStdString();
}

} // namespace vantrell
