// SPDX-License-Identifier: MIT
// What ships has no fixed lock: the release half of the test switch ignores its variable, so two runs under one
// password never share a salt or a nonce, whatever the environment holds.
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "FixedLock.h"

namespace vantrell::cli {
namespace {

TEST(FixedLockRelease, IgnoresTheVariable)
{
#ifdef _WIN32
    ::_putenv_s(FixedLockVariable, "1");
#else
    ::setenv(FixedLockVariable, "1", 1);
#endif
    std::set<std::string> salts;
    std::set<std::string> nonces;
    for (int run = 0; run < 2; ++run) {
        TLockKeyring keyring([](bool) { return std::optional<crypto::TSecret>(crypto::TSecret("password")); }, 1);
        EXPECT_FALSE(FixLockForTests(keyring));
        salts.insert(keyring.RunKey()->salt);
        nonces.insert(keyring.NextNonce());
        nonces.insert(keyring.NextNonce());
    }
    EXPECT_EQ(salts.size(), 2u);
    EXPECT_EQ(nonces.size(), 4u);
}

} // namespace
} // namespace vantrell::cli
