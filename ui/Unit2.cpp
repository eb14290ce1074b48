#include "Unit2.h"

namespace vantrell {

TAboutBox::TAboutBox(TPlatform& platform, QWidget* parent) : QWidget(parent), platform_(platform)
{
    setWindowTitle(QStringLiteral("关于"));
}

} // namespace vantrell
