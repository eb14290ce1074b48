// SPDX-License-Identifier: MIT
#include "RunWarningsBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "RawText.h"
#include "Texts.h"

namespace vantrell {

TRunWarningsBox::TRunWarningsBox(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmWarnings"));
    setWindowTitle(QtText(texts::WarningsCaption));
    setAccessibleName(QtText(texts::WarningsCaption));
    setModal(false);
    resize(600, 300);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lstWarnings"));
    list_->setAccessibleName(QtText(texts::WarningsListName));
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A long reason wraps inside the box rather than running off its edge.
    list_->setWordWrap(true);
    list_->setTextElideMode(Qt::ElideNone);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setResizeMode(QListView::Adjust);

    // Ctrl+C in the list: a key of the list itself, so it works whichever window is active.
    list_->installEventFilter(this);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* copy = buttons->addButton(QtText(texts::WarningsCopyCaption), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("btnWarningsCopy"));
    copy->setAccessibleName(QtText(texts::WarningsCopyCaption).remove(QLatin1Char('&')));
    copy->setAutoDefault(false);
    connect(copy, &QPushButton::clicked, this, &TRunWarningsBox::Copy);
    QPushButton* close = buttons->addButton(QtText(texts::WarningsCloseCaption), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("btnWarningsClose"));
    close->setAccessibleName(QtText(texts::WarningsCloseCaption).remove(QLatin1Char('&')));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
}

bool TRunWarningsBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        Copy();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TRunWarningsBox::SetRows(const QStringList& rows)
{
    list_->clear();
    list_->addItems(rows);
    list_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

QString TRunWarningsBox::CopyText() const
{
    QStringList lines;
    for (int row = 0; row < list_->count(); ++row) {
        const QListWidgetItem* item = list_->item(row);
        if (item->isSelected())
            lines << item->text();
    }
    if (lines.isEmpty()) {
        for (int row = 0; row < list_->count(); ++row)
            lines << list_->item(row)->text();
    }
    return lines.join(QLatin1Char('\n'));
}

void TRunWarningsBox::Copy() const
{
    QGuiApplication::clipboard()->setText(CopyText());
}

} // namespace vantrell
