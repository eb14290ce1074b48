// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ServerCode.h"

namespace vantrell {
namespace {

// The tag found in pieces is the whole text's first one, wherever the pieces cut it.
TEST(ServerCodeScan, PiecesFindTheWholeTextsFirstTag)
{
    const std::string alphabet = "<?%=pPhHjs:x ";
    std::mt19937 rng(7);
    std::vector<std::string> texts{"", "<", "<%", "a<?PHP", "<?ph<%", "<jsp<jsp:", "<?=x<%"};
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        for (std::size_t k = rng() % 24; k > 0; --k)
            text.push_back(alphabet[rng() % alphabet.size()]);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        for (const std::size_t piece : {1, 2, 3, 4, 5, 6, 7, 64, 150, 5000}) {
            TServerCodeScan scan;
            for (std::size_t at = 0; at < text.size(); at += piece)
                scan.Add(std::string_view(text).substr(at, piece));
            scan.End();
            EXPECT_EQ(scan.Tag(), FindServerCodeTag(text)) << text << " in pieces of " << piece;
        }
        TServerCodeScan whole;
        whole.Add(std::string(100, ' ') + text);
        whole.End();
        EXPECT_EQ(whole.Tag(), FindServerCodeTag(text)) << text;
    }
}

// Found wherever it lies among ordinary markup, across the stretches that are tested many bytes at once; the
// near misses around it are not tags.
TEST(ServerCodeScan, FindsTagsAtEveryPlaceAmongMarkup)
{
    const std::string markup = "<p><b>x</b><?xml <JSP: <j <? >";
    std::string filler;
    while (filler.size() < 150)
        filler += markup;
    EXPECT_EQ(FindServerCodeTag(filler), "");
    EXPECT_EQ(FindServerCodeTag(filler + "<?"), "");
    EXPECT_EQ(FindServerCodeTag(filler + "<"), "");
    for (const std::string_view tag : {"<?php", "<?PhP", "<?=", "<%", "<jsp:"}) {
        for (std::size_t at = 0; at <= 140; ++at) {
            std::string text = filler;
            text.insert(at, tag);
            const std::string_view expected = tag == "<?PhP" ? "<?php" : tag;
            EXPECT_EQ(FindServerCodeTag(text), expected) << tag << " at " << at;
            TServerCodeScan scan;
            scan.Add(std::string_view(text).substr(0, 64));
            scan.Add(std::string_view(text).substr(64));
            scan.End();
            EXPECT_EQ(scan.Tag(), expected) << tag << " at " << at << " in two pieces";
        }
    }
}

// The first tag's line and whether "<?php" stands anywhere, after other tags too, wherever the pieces cut.
TEST(ServerCodeScan, PiecesFindTheLineOfTheFirstTagAndAnyPhp)
{
    const std::string alphabet = "<?%=pPhHjs:x\n\n";
    std::mt19937 rng(5);
    std::vector<std::string> texts{"\n\n<%\n<?php", "<?=\n\n<?PHP", "a\nb<jsp:\n", "\n<?ph\np<?php",
                                   std::string(9000, '\n') + "<%", std::string(5000, '\n')};
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        // Some texts run past 64 bytes, where lines are counted a block at a time.
        for (std::size_t k = rng() % (i % 100 == 0 ? 9000 : i % 4 == 0 ? 300 : 30); k > 0; --k)
            text.push_back(alphabet[rng() % alphabet.size()]);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        // What the whole text says: the first tag's line by counting, "<?php" by looking everywhere.
        const std::string_view first = FindServerCodeTag(text);
        std::size_t firstAt = std::string::npos;
        for (std::size_t at = 0; at < text.size() && !first.empty(); ++at) {
            // A tag that fills a window of its own length starts at the window's start.
            const std::string_view here = FindServerCodeTag(text.substr(at, 5));
            if (!here.empty() && FindServerCodeTag(text.substr(at, here.size())) == here) {
                firstAt = at;
                break;
            }
        }
        const std::uint64_t line =
            first.empty() ? 0 : 1 + static_cast<std::uint64_t>(std::count(text.begin(), text.begin() + firstAt, '\n'));
        bool php = false;
        for (std::size_t at = 0; at < text.size(); ++at)
            php = php || FindServerCodeTag(text.substr(at, 5)) == "<?php";
        for (const std::size_t piece : {1, 2, 3, 4, 5, 6, 7, 64, 150, 5000}) {
            TServerCodeScan scan;
            for (std::size_t at = 0; at < text.size(); at += piece)
                scan.Add(std::string_view(text).substr(at, piece));
            scan.End();
            EXPECT_EQ(scan.HoldsPhp(), php) << ::testing::PrintToString(text) << " in pieces of " << piece;
            if (!php) {
                EXPECT_EQ(scan.Line(), line) << ::testing::PrintToString(text) << " in pieces of " << piece;
            }
        }
    }
}

TEST(ServerCodeScan, ServerPagesAreKnownByTheirNames)
{
    for (const std::string_view name : {"a.php", "dir/A.PHP", "x.phtml", "x.asp", "x.aspx", "x.jsp", "x.cfm",
                                        "c:\\site\\x.Jsp"})
        EXPECT_TRUE(IsServerPageName(name)) << name;
    for (const std::string_view name : {"a.html", "a.htm", "php", "a.php.html", "a.php/index.html", "a.phpx",
                                        ".php.bak", "x.shtml", ""})
        EXPECT_FALSE(IsServerPageName(name)) << name;
}

} // namespace
} // namespace vantrell
