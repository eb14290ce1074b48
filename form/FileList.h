// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One of the window's two file lists as state: what it holds, which entry is selected, how far it scrolls sideways.
// The window's list control only shows this.
namespace vantrell::form {

// Width in pixels of one entry as the list control draws it, in the list's font. Entries are paths as bytes.
using TTextWidth = std::function<int(std::string_view path)>;

class TFileList {
public:
    static constexpr int NoSelection = -1;
    // Added to the widest entry's width, so its last letter is not against the edge.
    static constexpr int ExtentMargin = 15;

    const std::vector<std::string>& Paths() const { return paths_; }
    int Size() const { return static_cast<int>(paths_.size()); }
    // The entry at `row`, or "" outside the list.
    std::string PathAt(int row) const;

    // Replaces every entry: nothing stays selected, and the extent is measured afresh at the next fit.
    void SetPaths(std::vector<std::string> paths);
    // Adds at the end: the selection stays on its entry, and only the new entry is measured at the next fit.
    void Append(std::string path);
    // Takes out the entry at `row` (none outside the list): nothing stays selected, and the extent is measured
    // afresh at the next fit.
    void RemoveAt(int row);

    // The user's selection; a row outside the list selects nothing. The program itself never selects.
    int Selected() const { return selected_; }
    void Select(int row);

    // Counts changes that were not appends at the end, so a control showing the list knows it must fill afresh.
    std::uint64_t Generation() const { return generation_; }

    // The horizontal extent: the widest entry's width plus ExtentMargin; 0 when the list is empty. Entries
    // measured before are not measured again unless the list was replaced or ForgetMeasured was called (the font
    // changed), so n appends cost O(n) in all.
    int Extent() const { return extent_; }
    int FitExtent(const TTextWidth& width);
    void ForgetMeasured();

private:
    std::vector<std::string> paths_;
    int selected_ = NoSelection;
    std::uint64_t generation_ = 0;
    int extent_ = 0;
    int measuredCount_ = 0;
    int measuredWidth_ = 0;
};

} // namespace vantrell::form
