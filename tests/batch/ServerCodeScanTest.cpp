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

} // namespace
} // namespace vantrell
