// SPDX-License-Identifier: MIT
#include "StatusBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

#include "Accessible.h"
#include "RawText.h"
#include "Texts.h"

namespace vantrell {

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent)
{
    InstallAccessibleFactory();
    setAccessibleName(QtText(texts::StatusBarName));
    // Status text uses the desktop's own status-bar font, not the window's.
    setFont(QApplication::font("QStatusBar"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);

    panels_[0] = new QLabel(QtText(texts::ProgramTitle), this);
    panels_[0]->setObjectName(QStringLiteral("SB1Panel0"));
    panels_[0]->setFixedWidth(100);
    panels_[0]->setAlignment(Qt::AlignCenter);
    panels_[0]->setFrameStyle(QFrame::NoFrame);

    panels_[1] = new QLabel(this);
    panels_[1]->setObjectName(QStringLiteral("SB1Panel1"));
    panels_[1]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panels_[1]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panels_[1]->setTextFormat(Qt::PlainText);
    panels_[1]->setMinimumWidth(0);
    panels_[1]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    layout->addWidget(panels_[0]);
    layout->addWidget(panels_[1], 1);
}

// index must be 0 or 1; it is not checked here or in the two methods below.
QLabel& TStatusBar::Panel(int index) const
{
    return *panels_[index];
}

QString TStatusBar::PanelText(int index) const
{
    return panels_[index]->text();
}

void TStatusBar::SetPanelText(int index, const QString& text)
{
    // Copied before setText, because the announcement needs the previous text; an unchanged text
    // is not announced again.
    const QString old = panels_[index]->text();
    if (old == text)
        return;
    panels_[index]->setText(text);
    AnnounceTextChange(*panels_[index], old);
}

} // namespace vantrell
