// SPDX-License-Identifier: MIT
#include "CheckResultBox.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "RawText.h"
#include "Texts.h"

namespace vantrell {

TCheckResultBox::TCheckResultBox(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmCheck"));
    setWindowTitle(QtText(texts::CheckResultCaption));
    setAccessibleName(QtText(texts::CheckResultCaption));
    resize(560, 320);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lstCheck"));
    list_->setAccessibleName(QtText(texts::CheckResultListName));
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A long line wraps inside the box rather than running past its edge.
    list_->setWordWrap(true);
    list_->setTextElideMode(Qt::ElideNone);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setResizeMode(QListView::Adjust);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QtText(texts::CheckCloseCaption), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("btnCheckClose"));
    close->setAccessibleName(QtText(texts::CheckCloseCaption).remove(QLatin1Char('&')));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
}

void TCheckResultBox::SetResult(const QString& summary, const QStringList& lines)
{
    // One list read row by row, the summary first: a screen reader meets it before the pages.
    list_->clear();
    list_->addItem(summary);
    list_->addItems(lines);
    list_->setCurrentRow(0);
}

} // namespace vantrell
