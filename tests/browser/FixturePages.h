// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "PageCharset.h"

// The pages the browser tests show: every character set, DOCTYPE and script case a page in the wild brings.
namespace vantrell::test {

struct Fixture {
    std::string name;
    std::string bytes;
    // What --charset says a page that declares no set is in; the program's default unless the fixture says.
    vantrell::TDoubleByteSet charset = vantrell::TDoubleByteSet::Gbk;
    bool classicOnly = false;
};

std::vector<Fixture> Fixtures();

// The --charset value that names `set`.
const char* CharsetName(vantrell::TDoubleByteSet set);

} // namespace vantrell::test
