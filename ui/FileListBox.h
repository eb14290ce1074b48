// SPDX-License-Identifier: MIT
#pragma once

#include <QListWidget>
#include <string>

namespace vantrell {

// One of the two file lists: plain, unsorted, single selection. Each entry keeps the raw bytes of its path (a Linux
// file name need not be valid UTF-8) and shows a readable form. Its horizontal scroll range is the extent that
// FitListBoxExtent sets, and nothing else.
class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int PathRole = Qt::UserRole;

    explicit TFileListBox(QWidget* parent = nullptr);
    ~TFileListBox() override;

    void SetPaths(const QList<std::string>& paths);
    void AppendPath(const std::string& path);
    std::string PathAt(int row) const;

    int HorizontalExtent() const { return extent_; }
    void SetHorizontalExtent(int extent);

    // Widest entry measured so far and how many entries that covers; reset whenever entries other than new ones
    // at the end change, so the fit stays exact while a run of n appends costs O(n) in all.
    int MeasuredWidth() const { return measuredWidth_; }
    int MeasuredCount() const { return measuredCount_; }
    void NoteMeasured(int count, int width);

protected:
    void changeEvent(QEvent* event) override;

private:
    void ForgetMeasured();

    int extent_ = 0;
    int measuredWidth_ = 0;
    int measuredCount_ = 0;
};

// Sets the list's horizontal extent to its widest entry, measured in the list's own font, plus 15 pixels; 0 when
// the list is empty.
void FitListBoxExtent(TFileListBox& list);

} // namespace vantrell
