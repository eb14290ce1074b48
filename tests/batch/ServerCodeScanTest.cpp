#include <gtest/gtest.h>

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
        for (std::size_t piece = 1; piece <= 7; ++piece) {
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

} // namespace
} // namespace vantrell
