// SPDX-License-Identifier: MIT
#include "Fonts.h"

#include <QStringList>

namespace vantrell {
namespace {

QFont FontWithCjkFallback(const QString& family, int pointSize)
{
    // setFamilies replaces the single family given here.
    QFont font(family);
    font.setFamilies({family, QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(pointSize);
    return font;
}

} // namespace

QFont WindowFont()
{
    return FontWithCjkFallback(QStringLiteral("宋体"), 9);
}

QFont MenuFont()
{
    return FontWithCjkFallback(QStringLiteral("Tahoma"), 8);
}

} // namespace vantrell
