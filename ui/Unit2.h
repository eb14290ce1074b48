#pragma once

#include <QWidget>

namespace vantrell {

class TPlatform;

// The About box: created hidden at start-up, shown without a modal loop, hidden (never destroyed) when closed.
class TAboutBox : public QWidget {
    Q_OBJECT
public:
    explicit TAboutBox(TPlatform& platform, QWidget* parent = nullptr);

private:
    TPlatform& platform_;
};

} // namespace vantrell
