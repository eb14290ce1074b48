// SPDX-License-Identifier: MIT
#include "FileList.h"

#include <algorithm>
#include <utility>

namespace vantrell::form {

// Holds the paths, the selection and a running measure of the widest entry. SetPaths and RemoveAt
// clear the selection and the measure and step the generation; Append touches none of these, so
// FitExtent can go on from the last measured row.
std::string TFileList::PathAt(int row) const
{
    if (row < 0 || row >= Size())
        return {};
    return paths_[static_cast<std::size_t>(row)];
}

void TFileList::SetPaths(std::vector<std::string> paths)
{
    paths_ = std::move(paths);
    selected_ = NoSelection;
    ++generation_;
    ForgetMeasured();
}

void TFileList::Append(std::string path)
{
    paths_.push_back(std::move(path));
}

void TFileList::RemoveAt(int row)
{
    if (row < 0 || row >= Size())
        return;
    paths_.erase(paths_.begin() + row);
    selected_ = NoSelection;
    ++generation_;
    ForgetMeasured();
}

void TFileList::Select(int row)
{
    selected_ = row >= 0 && row < Size() ? row : NoSelection;
}

int TFileList::FitExtent(const TTextWidth& width)
{
    int start = measuredCount_;
    int widest = measuredWidth_;
    // A count beyond the list cannot be continued from, so measuring restarts at row 0.
    if (start > Size()) {
        start = 0;
        widest = 0;
    }
    // With 3 rows measured and 5 listed, only rows 3 and 4 are measured.
    for (int row = start; row < Size(); ++row)
        widest = std::max(widest, width(paths_[static_cast<std::size_t>(row)]) + ExtentMargin);
    measuredCount_ = Size();
    measuredWidth_ = widest;
    extent_ = widest;
    return extent_;
}

void TFileList::ForgetMeasured()
{
    measuredCount_ = 0;
    measuredWidth_ = 0;
}

} // namespace vantrell::form
