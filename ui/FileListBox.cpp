// SPDX-License-Identifier: MIT
#include "FileListBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "RawText.h"

namespace vantrell {

namespace {

// Every row reports the list's extent as its width, which is how a list view learns its scroll range.
class TExtentDelegate : public QStyledItemDelegate {
public:
    explicit TExtentDelegate(TFileListBox& list) : QStyledItemDelegate(&list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {list_.HorizontalExtent(), QStyledItemDelegate::sizeHint(option, index).height()};
    }

private:
    TFileListBox& list_;
};

} // namespace

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setUniformItemSizes(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setItemDelegate(new TExtentDelegate(*this));

    QAbstractItemModel* m = model();
    connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int) {
        if (first < measuredCount_)
            ForgetMeasured();
    });
    connect(m, &QAbstractItemModel::rowsRemoved, this, [this] { ForgetMeasured(); });
    connect(m, &QAbstractItemModel::rowsMoved, this, [this] { ForgetMeasured(); });
    connect(m, &QAbstractItemModel::dataChanged, this, [this] { ForgetMeasured(); });
    connect(m, &QAbstractItemModel::modelReset, this, [this] { ForgetMeasured(); });
    connect(m, &QAbstractItemModel::layoutChanged, this, [this] { ForgetMeasured(); });
}

TFileListBox::~TFileListBox()
{
    // The base class empties the model on its way out, when this object is no longer a TFileListBox.
    model()->disconnect(this);
}

void TFileListBox::SetPaths(const QList<std::string>& paths)
{
    clear();
    for (const std::string& path : paths)
        AppendPath(path);
}

void TFileListBox::AppendPath(const std::string& path)
{
    auto* item = new QListWidgetItem(BytesToText(path));
    item->setData(PathRole, QByteArray(path.data(), static_cast<qsizetype>(path.size())));
    addItem(item);
}

std::string TFileListBox::PathAt(int row) const
{
    const QListWidgetItem* entry = item(row);
    if (entry == nullptr)
        return {};
    return entry->data(PathRole).toByteArray().toStdString();
}

void TFileListBox::SetHorizontalExtent(int extent)
{
    if (extent == extent_)
        return;
    extent_ = extent;
    // Uniform rows cache their size: only a fresh layout asks the delegate again. Deferred, so a run that widens
    // the list many times lays it out once, when the window next gets to paint it.
    scheduleDelayedItemsLayout();
}

void TFileListBox::NoteMeasured(int count, int width)
{
    measuredCount_ = count;
    measuredWidth_ = width;
}

void TFileListBox::ForgetMeasured()
{
    NoteMeasured(0, 0);
}

void TFileListBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        ForgetMeasured();
    QListWidget::changeEvent(event);
}

void FitListBoxExtent(TFileListBox& list)
{
    const QFontMetrics metrics(list.font());
    const int count = list.count();
    int start = list.MeasuredCount();
    int width = list.MeasuredWidth();
    if (start > count) {
        start = 0;
        width = 0;
    }
    for (int row = start; row < count; ++row)
        width = std::max(width, metrics.horizontalAdvance(list.item(row)->text()) + 15);
    list.NoteMeasured(count, width);
    list.SetHorizontalExtent(width);
}

} // namespace vantrell
