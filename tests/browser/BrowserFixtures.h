// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "PageCharset.h"

namespace vantrell::test {

// The pages every browser stage shows: the character sets, byte-order mark, DOCTYPEs and scripts a layout must keep.
struct Fixture {
    std::string name;
    std::string bytes;
    // What --charset says a page that declares no set is in; the program's default unless the fixture says.
    vantrell::TDoubleByteSet charset = vantrell::TDoubleByteSet::Gbk;
    bool classicOnly = false;
};

std::vector<Fixture> Fixtures();

} // namespace vantrell::test
