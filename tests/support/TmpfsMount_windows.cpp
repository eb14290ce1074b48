// SPDX-License-Identifier: MIT
#include "TmpfsMount.h"

namespace vantrell::test {

std::unique_ptr<TTmpfsMount> TTmpfsMount::Mount(const std::string&, const std::string&, bool, std::string& whyNot)
{
    whyNot = "Windows has no tmpfs";
    return nullptr;
}

bool TTmpfsMount::MakeReadOnly() { return false; }

TTmpfsMount::~TTmpfsMount() = default;

} // namespace vantrell::test
