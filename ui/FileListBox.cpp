// SPDX-License-Identifier: MIT
#include "FileListBox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "RawText.h"

namespace vantrell {

namespace {

// Every row reports the list's extent as its width, which is how a list view learns its scroll range.
class TExtentDelegate : public QStyledItemDelegate {
public:
    // The list is also the delegate's parent and deletes it, so the reference stays good for the
    // delegate's life.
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
    // A row number doubles as the index into the bound state, so the view must not reorder the
    // rows.
    setSortingEnabled(false);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    // One row's size serves for all, which fits a delegate that gives each row the same width.
    setUniformItemSizes(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setItemDelegate(new TExtentDelegate(*this));
    // The handler writes through state_, so Bind must come before any selection change.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = selectedItems();
        state_->Select(selected.isEmpty() ? form::TFileList::NoSelection : row(selected.front()));
    });
}

void TFileListBox::keyPressEvent(QKeyEvent* event)
{
    // Only Delete without modifiers is taken; Shift+Delete, for one, goes on to the base class.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit DeletePressed();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TFileListBox::Bind(form::TFileList& state)
{
    state_ = &state;
    // One more than the current generation can't match it, so Refresh rebuilds the rows even if
    // the list showed another state before. At generation 4 this stores 5. The state is held by
    // pointer and must outlive its use here.
    shownGeneration_ = state.Generation() + 1;
    Refresh();
}

void TFileListBox::SetPaths(const QList<std::string>& paths)
{
    state_->SetPaths({paths.begin(), paths.end()});
    Refresh();
}

void TFileListBox::AppendPath(const std::string& path)
{
    state_->Append(path);
    Refresh();
}

void TFileListBox::Refresh()
{
    // A new generation, or more rows shown than the state holds, calls for a rebuild. Otherwise
    // the rows on show are kept.
    if (shownGeneration_ != state_->Generation() || count() > state_->Size()) {
        clear();
        shownGeneration_ = state_->Generation();
    }
    // Adds just the missing tail: with 3 rows shown and 5 in the state, rows 3 and 4 are added.
    for (int row = count(); row < state_->Size(); ++row)
        addItem(BytesToText(state_->PathAt(row)));
    SetHorizontalExtent(state_->Extent());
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

void TFileListBox::AcceptFileDrops()
{
    // The three drag and drop handlers leave events to QListWidget until this is set.
    takesFiles_ = true;
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

namespace {

QList<std::string> LocalPaths(const QMimeData* data)
{
    QList<std::string> paths;
    if (data == nullptr)
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(TextToBytes(url.toLocalFile()));
    return paths;
}

} // namespace

void TFileListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (!takesFiles_)
        return QListWidget::dragEnterEvent(event);
    if (!LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TFileListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (!takesFiles_)
        return QListWidget::dragMoveEvent(event);
    if (!LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TFileListBox::dropEvent(QDropEvent* event)
{
    if (!takesFiles_)
        return QListWidget::dropEvent(event);
    const QList<std::string> paths = LocalPaths(event->mimeData());
    // With no local file the drop is left unaccepted and no signal goes out.
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // The rows are not touched here; whoever handles the signal decides what to do with the paths.
    emit FilesDropped(paths);
}

void TFileListBox::changeEvent(QEvent* event)
{
    // Widths measured in the old font no longer hold.
    if (event->type() == QEvent::FontChange)
        state_->ForgetMeasured();
    QListWidget::changeEvent(event);
}

int EntryWidth(const TFileListBox& list, std::string_view path)
{
    // Uses the list's own font and the same text conversion as the rows, so the width matches what
    // is shown.
    return QFontMetrics(list.font()).horizontalAdvance(BytesToText(path));
}

void FitListBoxExtent(TFileListBox& list)
{
    // The state works out the extent and calls back for path widths; the result reaches the rows
    // through the delegate's size hint.
    list.SetHorizontalExtent(
        list.State().FitExtent([&list](std::string_view path) { return EntryWidth(list, path); }));
}

} // namespace vantrell
