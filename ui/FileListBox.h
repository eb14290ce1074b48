// SPDX-License-Identifier: MIT
#pragma once

#include <QListWidget>
#include <cstdint>
#include <string>

#include "FileList.h"

namespace vantrell {

// One of the two file lists as a control: plain, unsorted, single selection. It shows a form::TFileList (its own,
// or the form's after Bind): each entry a readable form of the path's bytes (a Linux file name need not be valid
// UTF-8), the user's selection written back to it. Its horizontal scroll range is the list's extent and nothing else.
class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);

    void Bind(form::TFileList& state);
    form::TFileList& State() { return *state_; }

    void SetPaths(const QList<std::string>& paths);
    void AppendPath(const std::string& path);
    std::string PathAt(int row) const { return state_->PathAt(row); }

    // Shows the list's entries and extent as they are now.
    void Refresh();

    // Files and folders dragged from a file manager are taken (FilesDropped) instead of moving entries about.
    void AcceptFileDrops();

    int HorizontalExtent() const { return extent_; }
    void SetHorizontalExtent(int extent);

signals:
    void FilesDropped(const QList<std::string>& paths);
    // The Delete key, pressed in the list.
    void DeletePressed();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    form::TFileList own_;
    form::TFileList* state_ = &own_;
    std::uint64_t shownGeneration_ = 0;
    int extent_ = 0;
    bool takesFiles_ = false;
};

// The width of an entry as the list draws it.
int EntryWidth(const TFileListBox& list, std::string_view path);

// Sets the list's horizontal extent to its widest entry, measured in the list's own font, plus 15 pixels; 0 when
// the list is empty.
void FitListBoxExtent(TFileListBox& list);

} // namespace vantrell
