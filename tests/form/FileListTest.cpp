// SPDX-License-Identifier: MIT
// The rules of the window's file lists: the extent that follows the widest entry, and what stays selected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileList.h"

namespace vantrell::form {
namespace {

// Seven pixels a byte, counting every measurement.
struct TCountingWidth {
    int calls = 0;
    TTextWidth Function()
    {
        return [this](std::string_view path) {
            ++calls;
            return static_cast<int>(path.size()) * 7;
        };
    }
};

TEST(FileListExtent, WidestEntryPlusMarginOrZero)
{
    const struct {
        std::vector<std::string> paths;
        int extent;
    } rows[] = {
        {{}, 0},
        {{"/a.htm"}, 6 * 7 + 15},
        {{"/a.htm", "/longer/b.htm", "/c.htm"}, 13 * 7 + 15},
        {{""}, 15},
    };
    for (const auto& row : rows) {
        TFileList list;
        TCountingWidth width;
        list.SetPaths(row.paths);
        EXPECT_EQ(list.FitExtent(width.Function()), row.extent) << row.paths.size();
        EXPECT_EQ(list.Extent(), row.extent);
    }
}

TEST(FileListExtent, AppendsMeasureOnlyTheNewEntryAndNeverShrink)
{
    TFileList list;
    TCountingWidth width;
    list.SetPaths({"/wide/wide/wide.htm", "/a.htm"});
    const int wide = list.FitExtent(width.Function());
    EXPECT_EQ(width.calls, 2);

    list.Append("/b.htm");
    EXPECT_EQ(list.FitExtent(width.Function()), wide);
    EXPECT_EQ(width.calls, 3);
    const std::string wider = "/much/much/much/wider/than/before.htm";
    list.Append(wider);
    EXPECT_EQ(list.FitExtent(width.Function()), static_cast<int>(wider.size()) * 7 + 15);
    EXPECT_EQ(width.calls, 4);
    // Fitting again without a change measures nothing.
    list.FitExtent(width.Function());
    EXPECT_EQ(width.calls, 4);
}

TEST(FileListExtent, ReplacedOrNewFontIsMeasuredAfresh)
{
    TFileList list;
    TCountingWidth width;
    list.SetPaths({"/a/long/folder/name.htm"});
    list.FitExtent(width.Function());
    list.SetPaths({"/a.htm"});
    EXPECT_EQ(list.FitExtent(width.Function()), 6 * 7 + 15) << "a shorter list shrinks the extent";

    // A bigger font: the same entry measures wider, and only ForgetMeasured makes the fit see it.
    const TTextWidth doubled = [](std::string_view path) { return static_cast<int>(path.size()) * 14; };
    EXPECT_EQ(list.FitExtent(doubled), 6 * 7 + 15);
    list.ForgetMeasured();
    EXPECT_EQ(list.FitExtent(doubled), 6 * 14 + 15);

    list.SetPaths({});
    EXPECT_EQ(list.FitExtent(doubled), 0);
}

TEST(FileListSelection, AppendKeepsItReplacingDropsIt)
{
    TFileList list;
    list.SetPaths({"/a.htm", "/b.htm"});
    EXPECT_EQ(list.Selected(), TFileList::NoSelection);
    list.Select(1);
    list.Append("/c.htm");
    EXPECT_EQ(list.Selected(), 1);
    EXPECT_EQ(list.PathAt(list.Selected()), "/b.htm");

    for (const int outside : {-5, 3, 100}) {
        list.Select(outside);
        EXPECT_EQ(list.Selected(), TFileList::NoSelection) << outside;
    }
    list.Select(0);
    list.SetPaths({"/a.htm"});
    EXPECT_EQ(list.Selected(), TFileList::NoSelection) << "the same path chosen again is a new entry";
    EXPECT_EQ(list.PathAt(1), "");
    EXPECT_EQ(list.PathAt(-1), "");
}

TEST(FileListGeneration, OnlyReplacingAsksTheControlToFillAfresh)
{
    TFileList list;
    const auto start = list.Generation();
    list.Append("/a.htm");
    EXPECT_EQ(list.Generation(), start);
    list.SetPaths({"/a.htm"});
    EXPECT_NE(list.Generation(), start);
}

} // namespace
} // namespace vantrell::form
